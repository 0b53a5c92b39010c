// PNG through libpng's simplified API, JPEG through libjpeg(-turbo) with a longjmp error handler, WebP
// through libwebp.
#include "runtime/ImageCodec.h"

#include <png.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
#include <webp/decode.h>
#include <webp/encode.h>

namespace runtime {
namespace {

constexpr bool LITTLE_ENDIAN_HOST = std::endian::native == std::endian::little;

// The picture in the result stays default-constructed; only the error text is set, prefixed so
// that an unknown format reads "IMAGE: not a PNG, JPEG or WebP picture".
ImageResult failure(std::string text) {
    ImageResult r;
    r.error = "IMAGE: " + std::move(text);
    return r;
}

// Returns an empty string when the size is acceptable, otherwise the reason. The decoders call it
// with the header's numbers before they allocate pixels, so a tiny file that claims a huge picture
// costs no memory.
std::string checkLimits(std::uint64_t w, std::uint64_t h, const ImageLimits& limits) {
    if (w == 0 || h == 0) return "empty picture";
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    if (w > static_cast<std::uint64_t>(limits.maxSide) || h > static_cast<std::uint64_t>(limits.maxSide))
        return "picture " + size + " exceeds " + std::to_string(limits.maxSide) + " pixels a side";
    // Four bytes per pixel: 4096x4096 needs 67108864 bytes. The side check above has to come
    // first, because with sides below 2^31 this product cannot wrap around 64 bits.
    if (w * h * 4 > limits.maxBytes) return "picture " + size + " exceeds the memory bound";
    return {};
}

ImageResult decodePng(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    png_image image;
    // libpng's simplified API requires a zeroed structure with the version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return failure(std::string("broken PNG: ") + image.message);
    // After a successful begin, libpng holds read state inside the structure, so leaving before
    // the finish call has to free it.
    if (auto e = checkLimits(image.width, image.height, limits); !e.empty()) {
        png_image_free(&image);
        return failure(e);
    }
    ImageResult r;
    // Must be read before the next assignment: until then the format field describes the file,
    // afterwards the layout requested for the output.
    r.image.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // BGRA bytes in memory form a native 0xAARRGGBB word on little-endian hosts, ARGB bytes on big-endian.
    image.format = LITTLE_ENDIAN_HOST ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    r.image.width = static_cast<int>(image.width);
    r.image.height = static_cast<int>(image.height);
    r.image.pixels.resize(std::size_t{image.width} * image.height);
    // A row stride of 0 means tightly packed rows, which matches the vector of width * height
    // words. No background is needed since the alpha channel is kept, and no colour map since the
    // format has none.
    if (!png_image_finish_read(&image, nullptr, r.image.pixels.data(), 0, nullptr)) {
        std::string msg = image.message;
        png_image_free(&image);
        return failure("broken PNG: " + msg);
    }
    return r;
}

// An error longjmps back to the setjmp of `jump` with the text in `message`; trace messages (level 0 and
// up) stay silent and the first warning (level -1) is kept in `warning` for the caller.
struct JpegErrorManager {
    // Has to stay the first member: libjpeg only hands back a pointer to this base, and the
    // callbacks cast it to the whole manager.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    char warning[JMSG_LENGTH_MAX];

    /// Readies the manager and returns what the codec's `err` field takes.
    jpeg_error_mgr* install() {
        jpeg_std_error(&base);
        // libjpeg requires that this callback never returns, and its default version ends the
        // process. The text is formatted before the jump because the landing code reads it from
        // the manager.
        base.error_exit = [](j_common_ptr info) {
            auto* mgr = reinterpret_cast<JpegErrorManager*>(info->err);
            info->err->format_message(info, mgr->message);
            std::longjmp(mgr->jump, 1);
        };
        base.emit_message = [](j_common_ptr info, int level) {
            auto* mgr = reinterpret_cast<JpegErrorManager*>(info->err);
            if (level < 0 && mgr->warning[0] == 0) info->err->format_message(info, mgr->warning);
        };
        // The manager is created uninitialised, and the callback above recognises "no warning yet"
        // by this zero byte.
        message[0] = 0;
        warning[0] = 0;
        return &base;
    }
};

// Kept free of C++ objects with destructors between setjmp and longjmp: the caller owns the buffers.
bool decodeJpegInto(std::span<const std::uint8_t> bytes, const ImageLimits& limits, DecodedImage& out,
                    std::string& error, std::string& warning) {
    jpeg_decompress_struct info;
    JpegErrorManager err;
    info.err = err.install();
    // Each libjpeg error below lands here with a non-zero value. The output may be partly filled
    // by then; decodeImage discards it and returns a fresh failure result.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&info);
        error = std::string("broken JPEG: ") + err.message;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    error = checkLimits(info.image_width, info.image_height, limits);
    if (!error.empty()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Greyscale and YCbCr files are converted to three RGB samples per pixel, which the row loop
    // relies on. A CMYK file has no such conversion in libjpeg and ends in the error path.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    out.hasAlpha = false;
    out.pixels.resize(std::size_t{info.output_width} * info.output_height);
    // The row lives in libjpeg's own pool, so an error's longjmp leaks nothing.
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.output_width * 3, 1);
    while (info.output_scanline < info.output_height) {
        std::uint32_t* dst = out.pixels.data() + std::size_t{info.output_scanline} * info.output_width;
        // Leaving the loop early does not pass as success: jpeg_finish_decompress raises an error
        // when rows are still unread. A truncated file usually takes another path, where libjpeg
        // fills in the rest and emits a warning.
        if (jpeg_read_scanlines(&info, rows, 1) != 1) break;
        const JSAMPLE* src = rows[0];
        // Packs three samples into an opaque word: 0x12, 0x34, 0x56 become 0xFF123456. Shifting
        // values rather than storing bytes makes this independent of the host's byte order.
        for (JDIMENSION x = 0; x < info.output_width; ++x, src += 3)
            dst[x] = 0xFF000000u | (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Copied only after finishing, since that step can still warn. The error manager is a separate
    // local, so destroying the decoder leaves its text intact.
    warning = err.warning;
    return true;
}

ImageResult decodeWebp(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    WebPBitstreamFeatures features;
    // Parses only the header, which gives the size for the limit check before any pixel memory is
    // allocated.
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK)
        return failure("broken WebP: no readable header");
    if (auto e = checkLimits(std::uint64_t(features.width), std::uint64_t(features.height), limits);
        !e.empty())
        return failure(e);
    ImageResult r;
    r.image.width = features.width;
    r.image.height = features.height;
    r.image.hasAlpha = features.has_alpha != 0;
    r.image.pixels.resize(std::size_t(features.width) * std::size_t(features.height));
    // In bytes, not pixels: libwebp compares it with stride times height and refuses a buffer that
    // is too small.
    const std::size_t size = r.image.pixels.size() * 4;
    auto* out = reinterpret_cast<std::uint8_t*>(r.image.pixels.data());
    // BGRA bytes form native 0xAARRGGBB words on little-endian hosts, ARGB bytes on big-endian ones.
    const bool ok =
        LITTLE_ENDIAN_HOST
            ? WebPDecodeBGRAInto(bytes.data(), bytes.size(), out, size, features.width * 4) != nullptr
            : WebPDecodeARGBInto(bytes.data(), bytes.size(), out, size, features.width * 4) != nullptr;
    if (!ok) return failure("broken WebP: the picture data does not decode");
    return r;
}

}  // namespace

// Decides by the leading bytes alone. Every test checks the length first, so short or empty input
// falls through to Unknown.
ImageFormat sniffImageFormat(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), PNG_SIGNATURE, 8) == 0) return ImageFormat::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return ImageFormat::Jpeg;
    // Bytes 4 to 7 hold the RIFF chunk size, which varies from file to file, so they are skipped
    // between the two comparisons.
    if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
        std::memcmp(bytes.data() + 8, "WEBP", 4) == 0)
        return ImageFormat::Webp;
    return ImageFormat::Unknown;
}

ImageResult decodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits) {
    switch (sniffImageFormat(bytes)) {
        case ImageFormat::Png:
            return decodePng(bytes, limits);
        case ImageFormat::Jpeg: {
            ImageResult r;
            std::string error;
            // A damaged but still decodable JPEG succeeds with the first libjpeg warning in the
            // result, so callers that care about damage must look at the warning as well as the
            // error.
            if (!decodeJpegInto(bytes, limits, r.image, error, r.warning)) return failure(error);
            return r;
        }
        case ImageFormat::Webp:
            return decodeWebp(bytes, limits);
        case ImageFormat::Unknown:
            break;
    }
    return failure("not a PNG, JPEG or WebP picture");
}

// Expects tightly packed rows of 0xAARRGGBB words and returns an empty vector on bad arguments or
// any libpng failure. Without alpha the colour channels are written as stored, not blended as
// encodeJpeg does.
std::vector<std::uint8_t> encodePng(const std::uint32_t* pixels, int width, int height, bool withAlpha) {
    if (!pixels || width <= 0 || height <= 0) return {};
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = LITTLE_ENDIAN_HOST ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    std::vector<std::uint8_t> opaque;
    if (!withAlpha) {
        // Opaque pictures are written as 3-channel PNGs, a quarter smaller.
        image.format = LITTLE_ENDIAN_HOST ? PNG_FORMAT_BGR : PNG_FORMAT_RGB;
        opaque.resize(std::size_t(width) * height * 3);
        std::uint8_t* dst = opaque.data();
        // The pixel 0xFF102030 becomes the bytes 30 20 10 (hex) on a little-endian host and 10 20
        // 30 on a big-endian one, matching the format chosen above.
        for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i) {
            const std::uint32_t p = pixels[i];
            const std::uint8_t r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            dst[i * 3 + 0] = LITTLE_ENDIAN_HOST ? b : r;
            dst[i * 3 + 1] = g;
            dst[i * 3 + 2] = LITTLE_ENDIAN_HOST ? r : b;
        }
    }
    const void* source =
        withAlpha ? static_cast<const void*>(pixels) : static_cast<const void*>(opaque.data());
    png_alloc_size_t size = 0;
    // Runs the encoder once without storing anything, just to learn the size; the second call then
    // writes into a buffer of that size.
    if (!png_image_write_get_memory_size(image, size, 0, source, 0, nullptr)) return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, source, 0, nullptr)) return {};
    out.resize(size);
    return out;
}

// Returns an empty vector for bad arguments, for sides beyond WebP's limit and for any encoder
// failure.
std::vector<std::uint8_t> encodeWebpLossless(const std::uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0 || width > WEBP_MAX_DIMENSION || height > WEBP_MAX_DIMENSION)
        return {};
    WebPConfig config;
    if (!WebPConfigInit(&config)) return {};
    config.lossless = 1;
    config.exact = 1;  // keeps the colour under fully transparent pixels, so the pixels come back the same
    // On the game's atlases this effort decodes fastest (a third of libpng's time) at about 70 % of the PNG
    // bytes, encoding in half the default effort's time.
    config.quality = 0;
    config.method = 4;
    WebPPicture picture;
    if (!WebPPictureInit(&picture)) return {};
    // Has to be set before WebPPictureAlloc, together with the size: it makes the allocation
    // provide the ARGB plane instead of YUV planes.
    picture.use_argb = 1;
    picture.width = width;
    picture.height = height;
    // WebP's own ARGB layout is the native 0xAARRGGBB word: the pixels are taken as they are.
    if (!WebPPictureAlloc(&picture)) return {};
    // Copied row by row because the stride, counted in pixels, may be larger than the width.
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.argb + std::size_t(y) * picture.argb_stride, pixels + std::size_t(y) * width,
                    std::size_t(width) * 4);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    std::vector<std::uint8_t> out;
    // The bytes are copied out before the writer's memory is released. If encoding fails, the
    // result stays empty and both releases below still run.
    if (WebPEncode(&config, &picture)) out.assign(writer.mem, writer.mem + writer.size);
    WebPPictureFree(&picture);
    WebPMemoryWriterClear(&writer);
    return out;
}

namespace {

// Kept free of C++ objects with destructors between setjmp and longjmp: the caller owns `out`, and the
// scanline lives in libjpeg's pool.
bool encodeJpegInto(const std::uint32_t* pixels, int width, int height, int quality,
                    std::vector<std::uint8_t>& out) {
    jpeg_compress_struct info;
    JpegErrorManager err;
    info.err = err.install();
    // A null buffer makes jpeg_mem_dest allocate the output itself. That memory belongs to this
    // function, not to the compressor, and is released with free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Derives its settings from the input colour space, so that must be set first; the quality
    // follows because the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.image_width * 3, 1);
    // jpeg_write_scanlines advances next_scanline, which is what moves the loop on.
    while (info.next_scanline < info.image_height) {
        const std::uint32_t* src = pixels + std::size_t{info.next_scanline} * info.image_width;
        JSAMPLE* dst = rows[0];
        for (JDIMENSION x = 0; x < info.image_width; ++x, dst += 3) {
            const std::uint32_t p = src[x];
            const std::uint32_t alpha = p >> 24;
            for (int c = 0; c < 3; ++c) {
                const std::uint32_t value = p >> (16 - 8 * c) & 0xFF;
                // JPEG has no alpha, so the pixel is blended over white. A channel of 100 at alpha
                // 128 gives (12800 + 32385) / 255 = 177; alpha 0 gives 255 and alpha 255 leaves
                // the value unchanged.
                dst[c] = static_cast<JSAMPLE>((value * alpha + 255 * (255 - alpha)) / 255);
            }
        }
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Flushes the remaining data and sets the final buffer and size, so the copy has to come after
    // it.
    jpeg_finish_compress(&info);
    out.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

}  // namespace

// Quality is clamped, so 0 encodes as 1 and 150 as 100. Bad dimensions and encoder errors both
// give an empty vector, without the error text.
std::vector<std::uint8_t> encodeJpeg(const std::uint32_t* pixels, int width, int height, int quality) {
    if (!pixels || width <= 0 || height <= 0 || width > JPEG_MAX_DIMENSION || height > JPEG_MAX_DIMENSION)
        return {};
    std::vector<std::uint8_t> out;
    if (!encodeJpegInto(pixels, width, height, std::clamp(quality, 1, 100), out)) return {};
    return out;
}

}  // namespace runtime
