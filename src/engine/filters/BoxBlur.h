// The box blur: every pixel becomes the mean of a box around it, by running sums (cost independent of the
// box size), horizontally then vertically, edges clamped.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

/// A rectangle of whole pixels.
struct PixelArea {
    int x = 0, y = 0, width = 0, height = 0;
};

/// Blurs width x height ARGB pixels in place with a box of (2 * radiusX + 1) x (2 * radiusY + 1). The
/// channels are averaged as they are, so pass premultiplied colours for pictures with transparency.
void boxBlur(std::vector<std::uint32_t>& pixels, int width, int height, int radiusX, int radiusY);

/// Writes into `out` the pixels of `area` (clipped to the picture) that blurring all of `source` would
/// give; the rest of `out` stays as it is, and the work is that of the area alone. `source` and `out`
/// (both width x height) may be the same buffer. With `straightAlpha` the colours are weighted by their
/// alpha (premultiplied on reading, straight again on writing), as a picture with transparency needs.
void boxBlur(const std::uint32_t* source, std::uint32_t* out, int width, int height, int radiusX, int radiusY,
             PixelArea area, bool straightAlpha);

}  // namespace engine
