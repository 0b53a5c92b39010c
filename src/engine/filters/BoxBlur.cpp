#include "engine/filters/BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/BitmapData.h"
#include "engine/filters/FragmentFilter.h"

namespace engine {
namespace {

// The rounded mean of a box: (sum + size / 2) / size. Below 256 pixels a box takes a multiply by
// 2^24 / size + 1 and a shift by 24 instead of a division: the result is the same for every sum of up to
// 255 x size (the error, sum x (factor - 2^24 / size) / 2^24, stays below 1 / size), the product fits 32
// bits, and the compiler can work on many channels at once.
struct Mean {
    std::uint32_t size, half, factor;
    explicit Mean(int count)
        : size(std::uint32_t(count)),
          half(std::uint32_t(count) / 2),
          factor((1u << 24) / std::uint32_t(count) + 1) {}
    template <bool Multiply>
    std::uint32_t of(std::uint32_t sum) const {
        if constexpr (Multiply)
            return (sum + half) * factor >> 24;
        else
            return (sum + half) / size;
    }
};

struct Blur {
    const std::uint32_t* source;
    std::uint32_t* out;
    int width, height, radiusX, radiusY;
    int x0, x1, y0, y1;  // the area, clipped
    bool straightAlpha;

    // Row `row`'s horizontal means at the area's columns, into `into` (premultiplied where alpha is
    // straight).
    template <bool Multiply>
    void across(int row, std::uint32_t* into, std::vector<std::uint32_t>& window, const Mean& mean) const {
        const int n = x1 - x0, r = radiusX;
        // The pixels the area's boxes reach, edges repeated, so that the running sum needs no clamping.
        window.resize(std::size_t(n + 2 * r + 1));
        const std::uint32_t* line = source + std::size_t(row) * std::size_t(width);
        for (int k = 0; k < n + 2 * r + 1; ++k) {
            const std::uint32_t p = line[std::clamp(x0 - r + k, 0, width - 1)];
            window[std::size_t(k)] = straightAlpha ? FragmentFilter::premultiplied(p) : p;
        }
        std::uint32_t sum[4] = {0, 0, 0, 0};
        for (int k = 0; k <= 2 * r; ++k)
            for (int c = 0; c < 4; ++c) sum[c] += window[std::size_t(k)] >> (c * 8) & 0xFF;
        for (int i = 0; i < n; ++i) {
            std::uint32_t colour = 0;
            for (int c = 0; c < 4; ++c) colour |= mean.of<Multiply>(sum[c]) << (c * 8);
            into[i] = colour;
            const std::uint32_t leaving = window[std::size_t(i)],
                                entering = window[std::size_t(i + 2 * r + 1)];
            for (int c = 0; c < 4; ++c) sum[c] += (entering >> (c * 8) & 0xFF) - (leaving >> (c * 8) & 0xFF);
        }
    }

    // Down the area's columns, row after row: the horizontal means of the rows the boxes reach are made
    // once each, in order, into a ring of 2 * radiusY + 2 rows (a box spans at most 2 * radiusY + 1 of
    // them, the next row enters before the first leaves), or of every row where the picture has fewer;
    // each output row takes the per-channel running sums. A source row is read before the output row of
    // the same index is written, so `out` may be `source`.
    template <bool Multiply>
    void run() const {
        const Mean acrossMean(2 * radiusX + 1), downMean(2 * radiusY + 1);
        const auto n = std::size_t(x1 - x0);
        const int r = radiusY, ringRows = std::min(2 * r + 2, height);
        std::vector<std::uint32_t> ring(n * std::size_t(ringRows)), window;
        std::vector<std::uint32_t> sum(4 * n, 0);
        auto slot = [&](int row) {
            return reinterpret_cast<const std::uint8_t*>(&ring[std::size_t(row % ringRows) * n]);
        };
        int next = std::max(0, y0 - r);  // the next row to make
        auto reach = [&](int row) {
            for (; next <= row; ++next)
                across<Multiply>(next, &ring[std::size_t(next % ringRows) * n], window, acrossMean);
        };
        auto clampRow = [&](int row) { return std::clamp(row, 0, height - 1); };
        for (int v = y0 - r; v <= y0 + r; ++v) {
            const int row = clampRow(v);
            reach(row);
            const std::uint8_t* bytes = slot(row);
            for (std::size_t i = 0; i < 4 * n; ++i) sum[i] += bytes[i];
        }
        for (int y = y0; y < y1; ++y) {
            std::uint32_t* line = out + std::size_t(y) * std::size_t(width) + std::size_t(x0);
            auto* bytes = reinterpret_cast<std::uint8_t*>(line);
            for (std::size_t i = 0; i < 4 * n; ++i) bytes[i] = std::uint8_t(downMean.of<Multiply>(sum[i]));
            if (straightAlpha)
                for (std::size_t i = 0; i < n; ++i) line[i] = FragmentFilter::straight(line[i]);
            if (y + 1 == y1) break;
            const int entering = clampRow(y + r + 1), leaving = clampRow(y - r);
            reach(entering);
            const std::uint8_t *in = slot(entering), *gone = slot(leaving);
            for (std::size_t i = 0; i < 4 * n; ++i) sum[i] += std::uint32_t(in[i]) - std::uint32_t(gone[i]);
        }
    }
};

}  // namespace

void boxBlur(const std::uint32_t* source, std::uint32_t* out, int width, int height, int radiusX, int radiusY,
             PixelArea area, bool straightAlpha) {
    Blur blur{source,
              out,
              width,
              height,
              std::max(0, radiusX),
              std::max(0, radiusY),
              std::max(area.x, 0),
              std::min(area.x + area.width, width),
              std::max(area.y, 0),
              std::min(area.y + area.height, height),
              straightAlpha};
    if (width <= 0 || height <= 0 || blur.x1 <= blur.x0 || blur.y1 <= blur.y0) return;
    if (blur.radiusX < 128 && blur.radiusY < 128)
        blur.run<true>();
    else
        blur.run<false>();
}

void boxBlur(std::vector<std::uint32_t>& pixels, int width, int height, int radiusX, int radiusY) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return;
    boxBlur(pixels.data(), pixels.data(), width, height, radiusX, radiusY, {0, 0, width, height}, false);
}

namespace {

int boxRadius(int blur) {
    return blur >= 2 ? (blur - 1) / 2 : 0;
}

PixelArea pixelsOf(const Rectangle& area) {
    const int x = int(std::floor(area.x)), y = int(std::floor(area.y));
    return {x, y, int(std::ceil(area.right())) - x, int(std::ceil(area.bottom())) - y};
}

}  // namespace

void BitmapData::applyBoxBlur(int blurX, int blurY) {
    applyBoxBlur(blurX, blurY, rect());
}

void BitmapData::applyBoxBlur(int blurX, int blurY, const Rectangle& area) {
    const int rx = boxRadius(blurX), ry = boxRadius(blurY);
    if (rx == 0 && ry == 0) return;
    boxBlur(pixels_.data(), pixels_.data(), width_, height_, rx, ry, pixelsOf(area), transparent_);
}

void BitmapData::blurFrom(const BitmapData& source, int blurX, int blurY) {
    if (source.width_ != width_ || source.height_ != height_ || source.transparent_ != transparent_)
        throw std::invalid_argument("blur: the source differs in size or transparency");
    const int rx = boxRadius(blurX), ry = boxRadius(blurY);
    if (rx == 0 && ry == 0) {
        pixels_ = source.pixels_;
        return;
    }
    boxBlur(source.pixels_.data(), pixels_.data(), width_, height_, rx, ry, {0, 0, width_, height_},
            transparent_);
}

}  // namespace engine
