// Pixel operations of the bake; pictures are encoded and decoded with the game's codec
// (runtime/ImageCodec.h), so the bake writes and reads them as the game does.
#include "common/Image.h"

#include <cstring>
#include <stdexcept>

#include "runtime/ImageCodec.h"

namespace bake {

Rect contentBounds(const Image& image) {
    // The extremes start inverted, so the first visible pixel sets all of them; maxX still being
    // -1 after the scan means none was found.
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.pixel(0, y);
        for (int x = 0; x < image.width; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            if (x < minX) minX = x;
            if (x > maxX) maxX = x;
            if (y < minY) minY = y;
            // Rows are visited top to bottom, so the latest hit is already the lowest and needs no
            // comparison.
            maxY = y;
        }
    }
    if (maxX < 0) return {};
    // Both extremes are inclusive, hence the + 1: a single visible pixel at (3, 5) gives {3, 5, 1,
    // 1}.
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Image crop(const Image& image, const Rect& rect) {
    Image out(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y) {
        // Copied row by row because the two pictures differ in row length; nothing is clipped
        // here, so rect must already fit.
        std::memcpy(out.pixel(0, y), image.pixel(rect.x, rect.y + y),
                    static_cast<std::size_t>(rect.width) * 4);
    }
    return out;
}

// No clipping: src must fit inside dst at (x, y), since a row that is too wide would run on into
// the next row of dst. The two must not share pixels, as memcpy forbids overlap.
void blit(Image& dst, const Image& src, int x, int y) {
    for (int row = 0; row < src.height; ++row) {
        std::memcpy(dst.pixel(x, y + row), src.pixel(0, row), static_cast<std::size_t>(src.width) * 4);
    }
}

namespace {

// The game's codec takes native 0xAARRGGBB words.
std::vector<std::uint32_t> toArgb(const Image& image) {
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < argb.size(); ++i) {
        const std::uint8_t* p = &image.rgba[i * 4];
        // Widening to 32 bits first keeps the alpha shift out of the sign bit of int. Bytes 11 22
        // 33 FF (hex) become 0xFF112233.
        argb[i] = std::uint32_t{p[3]} << 24 | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
    }
    return argb;
}

// An empty result is taken as the codec's failure signal; image only supplies the size for the
// message.
std::vector<std::uint8_t> orThrow(std::vector<std::uint8_t> bytes, const char* format, const Image& image) {
    if (bytes.empty()) {
        throw std::runtime_error(std::string(format) + " encoding failed for a picture of " +
                                 std::to_string(image.width) + "x" + std::to_string(image.height));
    }
    return bytes;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Image& image) {
    // The temporary pixel vector lives until the whole expression ends, so its data() pointer
    // stays valid during the call.
    return orThrow(runtime::encodePng(toArgb(image).data(), image.width, image.height, true), "PNG", image);
}

std::vector<std::uint8_t> encodeWebpLossless(const Image& image) {
    return orThrow(runtime::encodeWebpLossless(toArgb(image).data(), image.width, image.height), "WebP",
                   image);
}

std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality) {
    return orThrow(runtime::encodeJpeg(toArgb(image).data(), image.width, image.height, quality), "JPEG",
                   image);
}

Image decodePng(std::span<const std::uint8_t> bytes) {
    // The game's own decoder and limits: a picture read here is one the game reads the same way.
    if (runtime::sniffImageFormat(bytes) != runtime::ImageFormat::Png)
        throw std::runtime_error("not a PNG picture");
    const runtime::ImageResult decoded = runtime::decodeImage(bytes);
    if (!decoded.ok()) throw std::runtime_error("broken PNG picture: " + decoded.error);
    Image image(decoded.image.width, decoded.image.height);
    for (std::size_t i = 0; i < decoded.image.pixels.size(); ++i) {
        const std::uint32_t argb = decoded.image.pixels[i];
        std::uint8_t* out = &image.rgba[i * 4];
        // Reverses toArgb: each cast keeps the low eight bits, so 0xFF112233 >> 16 is 0xFF11 and
        // red becomes 0x11.
        out[0] = static_cast<std::uint8_t>(argb >> 16);
        out[1] = static_cast<std::uint8_t>(argb >> 8);
        out[2] = static_cast<std::uint8_t>(argb);
        out[3] = static_cast<std::uint8_t>(argb >> 24);
    }
    return image;
}

}  // namespace bake
