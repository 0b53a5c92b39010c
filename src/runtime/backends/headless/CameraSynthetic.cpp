// The synthetic camera: a test picture that moves, so that every frame differs and a viewer can tell a live
// picture from a frozen one. It shows a face (which sways, looks around and blinks), a clock on the forehead
// whose hand turns once every four seconds, the seconds since the start with a tenth under the mouth, and
// the camera's number in a corner.
//
// The picture is made upright in portrait and laid into the landscape frame the way a phone's sensor sees
// it: a back camera (even index) turned a quarter turn, so that the mapping (x, y) -> (W - y, x) sets it
// upright again; a front camera (odd index) also mirrored, matching (x, y) -> (W - y, H - x).
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "runtime/Clock.h"
#include "runtime/backends/CameraBackends.h"

namespace runtime::camera_backends {

namespace {

// 3 x 5 digit glyphs, one row per 3 bits from the top; index 10 is the decimal point.
constexpr unsigned char GLYPHS[11][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7},
    {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}, {0, 0, 0, 0, 2},
};

std::uint32_t rgb(double r, double g, double b) {
    auto c = [](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 255.0))); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// Draws in upright portrait coordinates (pw x ph) into the landscape frame.
class Canvas {
public:
    Canvas(CameraFrame& frame, bool front)
        : frame_(frame), pw_(frame.height), ph_(frame.width), front_(front) {}

    int width() const { return pw_; }
    int height() const { return ph_; }

    void put(int px, int py, std::uint32_t argb) {
        if (px < 0 || py < 0 || px >= pw_ || py >= ph_) return;
        // Portrait (px, py) sits at frame (py, pw - 1 - px), mirrored along the frame's x for a front camera.
        const int fx = front_ ? ph_ - 1 - py : py;
        const int fy = pw_ - 1 - px;
        frame_.pixels[std::size_t(fy) * std::size_t(frame_.width) + std::size_t(fx)] = argb;
    }

    // Fills the ellipse of centre (cx, cy) and radii (rx, ry), all in pixels.
    void ellipse(double cx, double cy, double rx, double ry, std::uint32_t argb) {
        if (rx <= 0 || ry <= 0) return;
        for (int y = int(cy - ry); y <= int(cy + ry) + 1; ++y)
            for (int x = int(cx - rx); x <= int(cx + rx) + 1; ++x) {
                const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
                if (dx * dx + dy * dy <= 1) put(x, y, argb);
            }
    }

    // A line of the given thickness from (x0, y0) to (x1, y1).
    void line(double x0, double y0, double x1, double y1, double thickness, std::uint32_t argb) {
        const double length = std::hypot(x1 - x0, y1 - y0);
        const int steps = std::max(1, int(length));
        for (int i = 0; i <= steps; ++i) {
            const double t = double(i) / steps;
            ellipse(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness / 2, thickness / 2, argb);
        }
    }

    // Text of digits and '.', each glyph cell `cell` pixels, centred on (cx, cy).
    void digits(const std::string& text, double cx, double cy, int cell, std::uint32_t argb) {
        const int advance = 4 * cell;
        int x0 = int(cx) - (int(text.size()) * advance - cell) / 2;
        const int y0 = int(cy) - 5 * cell / 2;
        for (char ch : text) {
            const int g = ch == '.' ? 10 : ch - '0';
            if (g >= 0 && g <= 10)
                for (int row = 0; row < 5; ++row)
                    for (int col = 0; col < 3; ++col)
                        if (GLYPHS[g][row] & (4 >> col))
                            for (int yy = 0; yy < cell; ++yy)
                                for (int xx = 0; xx < cell; ++xx)
                                    put(x0 + col * cell + xx, y0 + row * cell + yy, argb);
            x0 += advance;
        }
    }

private:
    CameraFrame& frame_;
    int pw_, ph_;
    bool front_;
};

void drawPicture(CameraFrame& frame, double ms, int index) {
    const bool front = index % 2 == 1;
    Canvas c(frame, front);
    const double w = c.width(), h = c.height(), unit = std::min(w, h);
    const double seconds = ms / 1000;
    constexpr double TAU = 2 * std::numbers::pi;

    // Background: a vertical gradient whose hue tells the cameras apart.
    const double hueShift = index * 70.0;
    for (int y = 0; y < c.height(); ++y) {
        const double t = y / h;
        const std::uint32_t colour = rgb(60 + 90 * t + hueShift * 0.5, 120 + 60 * t, 170 - hueShift * 0.6);
        for (int x = 0; x < c.width(); ++x) c.put(x, y, colour);
    }

    const double cx = w * (0.5 + 0.06 * std::sin(TAU * seconds / 3));
    const double cy = h * 0.5;
    const double rx = w * 0.40, ry = h * 0.44;
    c.ellipse(cx, cy - ry * 0.9, rx * 1.05, ry * 0.45, rgb(90, 60, 40));  // hair
    c.ellipse(cx, cy, rx, ry, rgb(240, 200, 165));                        // face

    // Eyes looking from side to side; shut for a tenth of a second every three seconds.
    const bool blink = std::fmod(seconds, 3.0) > 2.9;
    const double look = rx * 0.08 * std::sin(TAU * seconds / 2);
    for (double side : {-1.0, 1.0}) {
        const double ex = cx + side * rx * 0.42, ey = cy - ry * 0.05;
        if (blink) {
            c.line(ex - rx * 0.18, ey, ex + rx * 0.18, ey, unit * 0.02, rgb(40, 30, 30));
        } else {
            c.ellipse(ex, ey, rx * 0.2, ry * 0.11, rgb(255, 255, 255));
            c.ellipse(ex + look, ey, rx * 0.08, ry * 0.08, rgb(40, 60, 120));
        }
    }
    c.ellipse(cx, cy + ry * 0.45, rx * 0.35, ry * 0.09, rgb(200, 60, 70));  // mouth

    // The clock on the forehead: one turn of the hand every four seconds.
    const double kx = cx, ky = cy - ry * 0.5, kr = unit * 0.09;
    c.ellipse(kx, ky, kr, kr, rgb(250, 250, 250));
    const double angle = TAU * std::fmod(seconds, 4.0) / 4.0;
    c.line(kx, ky, kx + kr * 0.85 * std::sin(angle), ky - kr * 0.85 * std::cos(angle), unit * 0.02,
           rgb(200, 30, 30));

    // Seconds since the start with one decimal, under the mouth, and the camera's number in a corner.
    const int cell = std::max(1, int(unit / 60));
    const long tenths = long(ms / 100);
    c.digits(std::to_string(tenths / 10) + "." + std::to_string(tenths % 10), cx, cy + ry * 0.72, cell,
             rgb(30, 30, 60));
    c.digits(std::to_string(index), 5 * cell, 5 * cell, 2 * cell, rgb(255, 255, 255));
}

class SyntheticCamera : public Camera {
public:
    explicit SyntheticCamera(int index) : Camera("Synthetic camera " + std::to_string(index), index) {}

protected:
    bool start() override {
        lastFrame_ = -1;
        return true;
    }
    void stop() override {}
    void applyMode(int&, int&, double&) override { lastFrame_ = -1; }

    bool capture(CameraFrame& frame) override {
        const long long n = (long long)std::floor(getTimer() * fps() / 1000.0);
        if (n == lastFrame_) return false;
        lastFrame_ = n;
        frame.width = width();
        frame.height = height();
        frame.pixels.assign(std::size_t(frame.width) * std::size_t(frame.height), 0xFF000000u);
        drawPicture(frame, double(n) * 1000.0 / fps(), index());
        return true;
    }

private:
    long long lastFrame_ = -1;
};

}  // namespace

Ref<Camera> makeSynthetic(int index) {
    return make<SyntheticCamera>(index);
}

}  // namespace runtime::camera_backends
