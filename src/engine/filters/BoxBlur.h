// The box blur: every pixel becomes the mean of a box around it, by running sums (cost independent of the
// box size), horizontally then vertically, edges clamped.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// Blurs width x height ARGB pixels in place with a box of (2 * radiusX + 1) x (2 * radiusY + 1). The
/// channels are averaged as they are, so pass premultiplied colours for pictures with transparency.
void boxBlur(std::vector<std::uint32_t>& pixels, int width, int height, int radiusX, int radiusY);

}  // namespace engine
