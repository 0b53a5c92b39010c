// Points, rectangles and 2D affine matrices in stage units.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Point {
    float x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rectangle {
    float x = 0, y = 0, width = 0, height = 0;

    float left() const { return x; }
    float top() const { return y; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(float px, float py) const {
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    /// The overlap of both; an empty rectangle when they do not meet.
    Rectangle intersection(const Rectangle& o) const {
        const float l = std::max(x, o.x), t = std::max(y, o.y);
        const float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    /// The smallest rectangle holding both.
    Rectangle unionWith(const Rectangle& o) const {
        const float l = std::min(x, o.x), t = std::min(y, o.y);
        return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
    }
    friend bool operator==(const Rectangle&, const Rectangle&) = default;
};

/// x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Point transform(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Point transform(Point p) const { return transform(p.x, p.y); }
    /// This matrix followed by `then`.
    Matrix concat(const Matrix& then) const {
        return {then.a * a + then.c * b,
                then.b * a + then.d * b,
                then.a * c + then.c * d,
                then.b * c + then.d * d,
                then.a * tx + then.c * ty + then.tx,
                then.b * tx + then.d * ty + then.ty};
    }
    Matrix inverted() const {
        const float det = a * d - b * c;
        if (det == 0) return {0, 0, 0, 0, -tx, -ty};
        return {d / det, -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
    }
    static Matrix translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static Matrix scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Matrix rotation(float radians) {
        const float cs = std::cos(radians), sn = std::sin(radians);
        return {cs, sn, -sn, cs, 0, 0};
    }
    /// True when the matrix keeps rectangles axis-aligned (no rotation or skew).
    bool isAxisAligned() const { return b == 0 && c == 0; }
    /// Axis-aligned bounds of a rectangle under this matrix.
    Rectangle transformBounds(const Rectangle& r) const {
        const Point p[4] = {transform(r.x, r.y), transform(r.right(), r.y), transform(r.x, r.bottom()),
                            transform(r.right(), r.bottom())};
        float l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (const auto& q : p)
            l = std::min(l, q.x), t = std::min(t, q.y), rr = std::max(rr, q.x), bb = std::max(bb, q.y);
        return {l, t, rr - l, bb - t};
    }
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace engine
