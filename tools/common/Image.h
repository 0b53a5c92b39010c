// Pictures as the bake handles them: straight-alpha RGBA bytes, with the few operations the bake needs
// (content bounds, cropping, and encoding and decoding through the game's codec).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace bake {

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Rect&) const = default;
};

/// width * height pixels, row by row from the top, four bytes each: R, G, B, A (straight alpha).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    std::uint8_t* pixel(int x, int y) { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    const std::uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

/// The smallest rectangle holding every pixel whose alpha is not zero; an empty rectangle when there is none.
Rect contentBounds(const Image& image);

/// A copy of the part of image inside rect (rect must lie inside the image).
Image crop(const Image& image, const Rect& rect);

/// Copies src into dst with its top-left at (x, y), replacing the pixels (no blending).
void blit(Image& dst, const Image& src, int x, int y);

/// PNG file bytes (RGBA). Throws std::runtime_error when encoding fails.
std::vector<std::uint8_t> encodePng(const Image& image);

/// Lossless WebP file bytes in exact mode (the colour under fully transparent pixels is kept, so decoding
/// gives back the same pixels). Throws std::runtime_error when encoding fails.
std::vector<std::uint8_t> encodeWebpLossless(const Image& image);

/// JPEG file bytes; transparent pixels are laid over white. Throws std::runtime_error when encoding fails.
std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality);

/// Decodes PNG bytes into RGBA with the game's decoder and limits (runtime::decodeImage). Throws
/// std::runtime_error naming the problem when the bytes are no PNG or one the game would not read.
Image decodePng(std::span<const std::uint8_t> bytes);

}  // namespace bake
