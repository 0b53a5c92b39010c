/*
 * Pixel work on straight-alpha words held row by row in one vector, so pixel (x, y) sits at y *
 * width + x. Fills, copies and matrix draws first clip a float rectangle to whole pixels, then
 * loop over that range. The drawing calls here put alpha back to 0xFF after writing to an opaque
 * bitmap, since a blend or a caller's colour may carry another value. A display object is first
 * rendered into a transparent layer of the same size, which then goes through the ordinary bitmap
 * draw.
 */
#include "engine/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/DisplayObject.h"
#include "engine/Painter.h"

namespace engine {

// Half-transparent red 0x80FF0000 over opaque blue 0xFF0000FF: sa is 128, da is 255 and outA255 is
// 65025, giving red 128, blue 127 and alpha 255, so 0xFF80007F.
std::uint32_t blendOver(std::uint32_t dst, std::uint32_t src) {
    const std::uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    const std::uint32_t da = dst >> 24;
    // Straight alpha: out = (src*sa + dst*da*(1-sa)) / outA.
    const std::uint32_t outA255 = sa * 255 + da * (255 - sa);  // alpha scaled by 255
    if (outA255 == 0) return 0;
    auto channel = [&](int shift) {
        const std::uint32_t s = src >> shift & 0xFF, d = dst >> shift & 0xFF;
        // Adding half the divisor rounds to nearest. The sum stays below 2^24 because the two
        // weights add up to outA255, at most 65025, so 32 bits are enough.
        return (s * sa * 255 + d * da * (255 - sa) + outA255 / 2) / outA255;
    };
    return ((outA255 + 127) / 255) << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : width_(width), height_(height), transparent_(transparent) {
    // Checked before the pixels are allocated, so a negative size never turns into a huge
    // std::size_t.
    if (width < 1 || height < 1 || width > 4096 || height > 4096)
        throw std::invalid_argument("BitmapData: invalid size " + std::to_string(width) + "x" +
                                    std::to_string(height));
    pixels_.assign(std::size_t(width) * height, transparent ? fillColor : fillColor | 0xFF000000u);
}

BitmapData::BitmapData(runtime::DecodedImage image)
    : width_(image.width),
      height_(image.height),
      transparent_(image.hasAlpha),
      pixels_(std::move(image.pixels)) {
    // The other methods check coordinates against width and height only, so the vector must hold
    // exactly that many words.
    if (width_ < 1 || height_ < 1 || pixels_.size() != std::size_t(width_) * height_)
        throw std::invalid_argument("BitmapData: inconsistent decoded picture");
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[std::size_t(y) * width_ + x];
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[std::size_t(y) * width_ + x] = transparent_ ? argb : argb | 0xFF000000u;
}

namespace {
struct IntRect {
    int x0, y0, x1, y1;  // x1, y1 exclusive
};
// Rounds outwards, so a partly covered pixel counts as covered: on a width of 10, x from -2.5 to
// 3.2 becomes 0 to 4. A rectangle wholly outside collapses to an empty range.
IntRect clampRect(const Rectangle& r, int w, int h) {
    return {std::clamp(static_cast<int>(std::floor(r.x)), 0, w),
            std::clamp(static_cast<int>(std::floor(r.y)), 0, h),
            std::clamp(static_cast<int>(std::ceil(r.right())), 0, w),
            std::clamp(static_cast<int>(std::ceil(r.bottom())), 0, h)};
}
}  // namespace

void BitmapData::fillRect(const Rectangle& rect, std::uint32_t argb) {
    const IntRect r = clampRect(rect, width_, height_);
    if (!transparent_) argb |= 0xFF000000u;
    for (int y = r.y0; y < r.y1; ++y)
        std::fill(pixels_.begin() + std::ptrdiff_t(y) * width_ + r.x0,
                  pixels_.begin() + std::ptrdiff_t(y) * width_ + r.x1, argb);
}

void BitmapData::copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                            bool mergeAlpha) {
    const IntRect s = clampRect(sourceRect, source.width_, source.height_);
    const int dx = static_cast<int>(std::floor(destPoint.x)) - s.x0,
              dy = static_cast<int>(std::floor(destPoint.y)) - s.y0;
    // Copy through a buffer when source and destination are the same bitmap and overlap.
    const std::vector<std::uint32_t> copy = &source == this ? pixels_ : std::vector<std::uint32_t>{};
    // Reading from the snapshot keeps a self-copy from picking up pixels that this loop has
    // already overwritten.
    const std::vector<std::uint32_t>& src = &source == this ? copy : source.pixels_;
    for (int y = s.y0; y < s.y1; ++y) {
        const int ty = y + dy;
        if (ty < 0 || ty >= height_) continue;
        for (int x = s.x0; x < s.x1; ++x) {
            const int tx = x + dx;
            if (tx < 0 || tx >= width_) continue;
            std::uint32_t p = src[std::size_t(y) * source.width_ + x];
            // mutablePixels lets callers leave any alpha in an opaque bitmap, so it is forced here
            // before blending uses it.
            if (!source.transparent_) p |= 0xFF000000u;
            std::uint32_t& d = pixels_[std::size_t(ty) * width_ + tx];
            d = mergeAlpha ? blendOver(d, p) : p;
            if (!transparent_) d |= 0xFF000000u;
        }
    }
}

namespace {
// Takes coordinates in which whole numbers are pixel centres: fx 2.25 mixes 0.75 of column 2 with
// 0.25 of column 3. Neighbours beyond the border repeat the edge pixel.
std::uint32_t sampleBilinear(const BitmapData& b, float fx, float fy) {
    const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
    const float ax = fx - x0, ay = fy - y0;
    auto at = [&](int x, int y) {
        return b.getPixel32(std::clamp(x, 0, b.width() - 1), std::clamp(y, 0, b.height() - 1)) |
               (b.transparent() ? 0 : 0xFF000000u);
    };
    const std::uint32_t p[4] = {at(x0, y0), at(x0 + 1, y0), at(x0, y0 + 1), at(x0 + 1, y0 + 1)};
    const float w[4] = {(1 - ax) * (1 - ay), ax * (1 - ay), (1 - ax) * ay, ax * ay};
    // Weight colours by alpha so transparent neighbours do not darken the edge.
    float a = 0, r = 0, g = 0, bl = 0;
    for (int i = 0; i < 4; ++i) {
        const float pa = float(p[i] >> 24) * w[i];
        a += pa;
        r += float(p[i] >> 16 & 0xFF) * pa, g += float(p[i] >> 8 & 0xFF) * pa, bl += float(p[i] & 0xFF) * pa;
    }
    // With no alpha there is no colour to recover, and the divisions by a below would divide by
    // zero.
    if (a <= 0) return 0;
    auto c = [](float v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
    // Dividing by a undoes the alpha weighting: opaque red and a clear pixel at half weight each
    // give a = 127.5 and r / a = 255, so 0x80FF0000, still full red.
    return c(a) << 24 | c(r / a) << 16 | c(g / a) << 8 | c(bl / a);
}
}  // namespace

// Walks the destination and maps each pixel centre back through the inverse, so enlarging leaves
// no holes. At scale 2, column 5 maps to 2.75: nearest takes source column 2, while smoothing
// samples at 2.25.
void BitmapData::draw(const BitmapData& source, const Matrix& matrix, bool smoothing) {
    const Matrix inverse = matrix.inverted();
    const IntRect r = clampRect(matrix.transformBounds(source.rect()), width_, height_);
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            const Point s = inverse.transform(x + 0.5f, y + 0.5f);
            // The transformed bounds of a rotated picture also cover corners that lie outside the
            // source.
            if (s.x < 0 || s.y < 0 || s.x >= source.width_ || s.y >= source.height_) continue;
            const std::uint32_t p =
                smoothing ? sampleBilinear(source, s.x - 0.5f, s.y - 0.5f)
                          : source.getPixel32(int(s.x), int(s.y)) | (source.transparent_ ? 0 : 0xFF000000u);
            std::uint32_t& d = pixels_[std::size_t(y) * width_ + x];
            d = blendOver(d, p);
            if (!transparent_) d |= 0xFF000000u;
        }
}

void BitmapData::draw(DisplayObject& object, const Matrix& matrix) {
    BitmapData layer(width_, height_, true, 0);
    // Replaces the layer's whole vector, so the result must have width_ * height_ words. Pixels
    // left clear by the rendering keep what this bitmap already shows.
    layer.pixels_ = renderToPixels(object, matrix, width_, height_);
    draw(layer);
}

Ref<BitmapData> BitmapData::clone() const {
    return runtime::make<BitmapData>(*this);
}

std::vector<std::uint8_t> BitmapData::encodePng() const {
    return runtime::encodePng(pixels_.data(), width_, height_, transparent_);
}

}  // namespace engine
