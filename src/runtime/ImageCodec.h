// Decoding PNG, JPEG and WebP pictures into 32-bit pixels, and encoding pixels as PNG, JPEG or lossless WebP.
// Every function here is thread-safe (no shared state): the resource loaders call them on worker threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace runtime {

/// A decoded picture. `pixels` holds width * height values, row by row from the top, each a native-endian
/// 32-bit 0xAARRGGBB word (SDL_PIXELFORMAT_ARGB8888), straight (not premultiplied) alpha.
struct DecodedImage {
    int width = 0;
    int height = 0;
    bool hasAlpha =
        false;  ///< false for JPEG and for PNGs and WebPs without an alpha channel or transparency
    std::vector<std::uint32_t> pixels;
};

enum class ImageFormat { Unknown, Png, Jpeg, Webp };

/// Limits a decode refuses to exceed: a side longer than maxSide or a pixel buffer larger than maxBytes.
struct ImageLimits {
    int maxSide = 4096;
    std::size_t maxBytes = std::size_t{4096} * 4096 * 4;
};

/// The outcome of a decode: an image, or an error text ("IMAGE: ...") and an empty image.
struct ImageResult {
    DecodedImage image;
    std::string error;
    /// The decoder's first warning about a picture it still decoded (a JPEG cut short: the rest grey);
    /// empty when it had none. Callers log it with the file's name.
    std::string warning;
    bool ok() const { return error.empty(); }
};

/// Recognises the format from the first bytes; Unknown for anything else.
ImageFormat sniffImageFormat(std::span<const std::uint8_t> bytes);

/// Decodes PNG, JPEG or WebP bytes. Fails with an error for unknown formats, broken data and pictures beyond
/// the limits (checked from the header, before any pixel memory is taken).
ImageResult decodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {});

/// Encodes width * height ARGB8888 pixels (layout as in DecodedImage) as PNG, RGBA when withAlpha, else RGB.
/// Returns the file bytes, or an empty vector when the size is invalid or encoding fails.
std::vector<std::uint8_t> encodePng(const std::uint32_t* pixels, int width, int height, bool withAlpha);

/// Encodes pixels (layout as in DecodedImage) as lossless WebP in exact mode: decoding gives back the very
/// same pixels, the colour of fully transparent ones included. Empty when the size is invalid or encoding
/// fails.
std::vector<std::uint8_t> encodeWebpLossless(const std::uint32_t* pixels, int width, int height);

/// Encodes pixels (layout as in DecodedImage) as a baseline JPEG of the given quality (1 to 100, clamped);
/// pixels that are not opaque are laid over white. Empty when the size is invalid or encoding fails.
std::vector<std::uint8_t> encodeJpeg(const std::uint32_t* pixels, int width, int height, int quality);

}  // namespace runtime
