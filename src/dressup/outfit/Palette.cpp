#include "dressup/outfit/Palette.h"

namespace dressup {

std::uint32_t Palette::swatch(int entry) {
    if (entry <= 0 || entry >= SIZE) return 0xFFFFFF;
    return SWATCHES[static_cast<std::size_t>(entry - 1)];
}

engine::ColorMatrixFilter::Matrix20 Palette::matrix(int entry) {
    if (entry <= 0 || entry >= SIZE) return engine::ColorMatrixFilter::IDENTITY;
    const std::uint32_t rgb = swatch(entry);
    // Brightness (Rec. 601 weights) lifted a little, so a mid-tone item reaches the swatch's own colour.
    constexpr float LIFT = 1.25f;
    auto row = [&](int shift) {
        const float k = float(rgb >> shift & 0xFF) / 255.0f * LIFT;
        return std::array<float, 5>{0.299f * k, 0.587f * k, 0.114f * k, 0, 0};
    };
    const auto r = row(16), g = row(8), b = row(0);
    return {r[0], r[1], r[2], 0, 0, g[0], g[1], g[2], 0, 0, b[0], b[1], b[2], 0, 0, 0, 0, 0, 1, 0};
}

}  // namespace dressup
