#include "engine/filters/BoxBlur.h"

#include <algorithm>

#include "engine/BitmapData.h"
#include "engine/filters/FragmentFilter.h"

namespace engine {
namespace {

// One line of `count` pixels `stride` apart, through a window of 2 * radius + 1 with clamped edges.
void blurLine(std::uint32_t* line, int count, int stride, int radius, std::vector<std::uint32_t>& scratch) {
    scratch.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) scratch[static_cast<std::size_t>(i)] = line[i * stride];
    auto at = [&](int i) { return scratch[static_cast<std::size_t>(std::clamp(i, 0, count - 1))]; };
    const std::uint32_t size = static_cast<std::uint32_t>(2 * radius + 1);
    std::uint32_t sum[4] = {0, 0, 0, 0};
    for (int i = -radius; i <= radius; ++i) {
        const std::uint32_t p = at(i);
        for (int c = 0; c < 4; ++c) sum[c] += p >> (c * 8) & 0xFF;
    }
    for (int i = 0; i < count; ++i) {
        std::uint32_t out = 0;
        for (int c = 0; c < 4; ++c) out |= ((sum[c] + size / 2) / size) << (c * 8);
        line[i * stride] = out;
        const std::uint32_t leaving = at(i - radius), entering = at(i + radius + 1);
        for (int c = 0; c < 4; ++c) sum[c] += (entering >> (c * 8) & 0xFF) - (leaving >> (c * 8) & 0xFF);
    }
}

}  // namespace

void boxBlur(std::vector<std::uint32_t>& pixels, int width, int height, int radiusX, int radiusY) {
    if (width <= 0 || height <= 0 || pixels.size() < static_cast<std::size_t>(width) * height) return;
    std::vector<std::uint32_t> scratch;
    if (radiusX > 0)
        for (int y = 0; y < height; ++y)
            blurLine(&pixels[static_cast<std::size_t>(y) * width], width, 1, radiusX, scratch);
    if (radiusY > 0)
        for (int x = 0; x < width; ++x)
            blurLine(&pixels[static_cast<std::size_t>(x)], height, width, radiusY, scratch);
}

void BitmapData::applyBoxBlur(int blurX, int blurY) {
    const int rx = blurX >= 2 ? (blurX - 1) / 2 : 0, ry = blurY >= 2 ? (blurY - 1) / 2 : 0;
    if (rx == 0 && ry == 0) return;
    if (transparent()) FragmentFilter::premultiply(mutablePixels());
    boxBlur(mutablePixels(), width(), height(), rx, ry);
    if (transparent()) FragmentFilter::unpremultiply(mutablePixels());
}

}  // namespace engine
