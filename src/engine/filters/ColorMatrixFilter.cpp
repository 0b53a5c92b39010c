/*
 * Recolours the offscreen picture pixel by pixel, leaving premultiplied form for the matrix and
 * returning to it afterwards.
 */
#include "engine/filters/ColorMatrixFilter.h"

#include <algorithm>
#include <cmath>

namespace engine {

void ColorMatrixFilter::setMatrix(const Matrix20& matrix) {
    matrix_ = matrix;
    settingsChanged();
}

std::uint32_t ColorMatrixFilter::transform(const Matrix20& m, std::uint32_t argb) {
    // Red, green, blue, alpha: the order of the matrix's rows and columns, not of the packed
    // colour.
    const float in[4] = {float(argb >> 16 & 0xFF), float(argb >> 8 & 0xFF), float(argb & 0xFF),
                         float(argb >> 24)};
    std::uint32_t out[4];
    for (int row = 0; row < 4; ++row) {
        const float* r = &m[static_cast<std::size_t>(row * 5)];
        const float v = r[0] * in[0] + r[1] * in[1] + r[2] * in[2] + r[3] * in[3] + r[4];
        out[row] = static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L));
    }
    return out[3] << 24 | out[0] << 16 | out[1] << 8 | out[2];
}

void ColorMatrixFilter::process(FilterPass& pass) {
    unpremultiply(pass.pixels);
    for (auto& p : pass.pixels)
        if (p != 0) p = transform(matrix_, p);
    premultiply(pass.pixels);
}

}  // namespace engine
