// A 4 x 5 colour matrix: each output channel (red, green, blue, alpha) is a weighted sum of the input
// channels plus an offset (in 0..255), on straight-alpha colours.
#pragma once

#include <array>

#include "engine/filters/FragmentFilter.h"

namespace engine {

class ColorMatrixFilter : public FragmentFilter {
public:
    using Matrix20 = std::array<float, 20>;
    static constexpr Matrix20 IDENTITY = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    /// Red, green and blue each become the same luminance-weighted sum; alpha stays.
    static constexpr Matrix20 GREYSCALE = {0.3086f, 0.6094f, 0.082f, 0, 0, 0.3086f, 0.6094f, 0.082f, 0, 0,
                                           0.3086f, 0.6094f, 0.082f, 0, 0, 0,       0,       0,      1, 0};

    explicit ColorMatrixFilter(const Matrix20& matrix = IDENTITY) : matrix_(matrix) {}

    const Matrix20& matrix() const { return matrix_; }
    void setMatrix(const Matrix20& matrix);
    /// Applies the colour matrix to one straight-alpha ARGB colour.
    static std::uint32_t transform(const Matrix20& matrix, std::uint32_t argb);

protected:
    void process(FilterPass& pass) override;

private:
    Matrix20 matrix_;
};

}  // namespace engine
