// A CPU picture of 32-bit ARGB pixels (0xAARRGGBB words, SDL's ARGB8888), opaque or transparent.
// Opaque bitmaps keep every alpha at 0xFF. UI thread only unless it is owned by a single worker.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Geometry.h"
#include "runtime/ImageCodec.h"
#include "runtime/Ref.h"

namespace engine {

using runtime::Ref;

class DisplayObject;

class BitmapData : public runtime::RefCounted {
public:
    /// Throws std::invalid_argument for sizes outside 1..4096.
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
    /// Takes decoded pixels over.
    explicit BitmapData(runtime::DecodedImage image);

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rectangle rect() const { return {0, 0, float(width_), float(height_)}; }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    std::vector<std::uint32_t>& mutablePixels() { return pixels_; }

    /// 0 outside the bitmap.
    std::uint32_t getPixel32(int x, int y) const;
    /// The colour without alpha (0xRRGGBB).
    std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    /// Ignored outside the bitmap.
    void setPixel32(int x, int y, std::uint32_t argb);
    void fillRect(const Rectangle& rect, std::uint32_t argb);
    /// Copies a rectangle of source to destPoint, replacing pixels or (mergeAlpha) blending over them.
    void copyPixels(const BitmapData& source, const Rectangle& sourceRect, Point destPoint,
                    bool mergeAlpha = false);
    /// Draws another bitmap under a matrix (source pixels to these), blended over, nearest or bilinear.
    void draw(const BitmapData& source, const Matrix& matrix = {}, bool smoothing = false);
    /// Draws a display object (its local space under the matrix) through the render context, each texture
    /// filtered by its own smoothing setting.
    /// Throws std::runtime_error when no renderer is available.
    void draw(DisplayObject& object, const Matrix& matrix = {});

    /// Blurs in place with a box of blurX x blurY pixels (rounded down to odd sizes), one pass, edges
    /// clamped; sizes below 2 leave that direction alone.
    void applyBoxBlur(int blurX, int blurY);
    /// The same for the pixels of `area` alone (the rest stays as it is), each as blurring the whole
    /// bitmap would make it: a part of a blurred picture for the work of that part.
    void applyBoxBlur(int blurX, int blurY, const Rectangle& area);
    /// Becomes `source` blurred as applyBoxBlur would, without copying it first; `source` stays as it is.
    /// Throws std::invalid_argument unless both have the same size and transparency.
    void blurFrom(const BitmapData& source, int blurX, int blurY);

    Ref<BitmapData> clone() const;
    /// PNG bytes of the whole bitmap; empty on failure.
    std::vector<std::uint8_t> encodePng() const;

private:
    int width_, height_;
    bool transparent_;
    std::vector<std::uint32_t> pixels_;
};

/// Source-over blend of straight-alpha ARGB colours.
std::uint32_t blendOver(std::uint32_t dst, std::uint32_t src);

}  // namespace engine
