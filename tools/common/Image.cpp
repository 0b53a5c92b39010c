// Pixel operations and the PNG/JPEG/WebP encoders of the bake (libpng's simplified interface, libjpeg,
// libwebp); pictures are read with the game's decoder (runtime/ImageCodec.h).
#include "common/Image.h"

#include <png.h>

#include <jpeglib.h>
#include <webp/encode.h>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "runtime/ImageCodec.h"

namespace bake {

Rect contentBounds(const Image& image) {
    int minX = image.width, minY = image.height, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* row = image.pixel(0, y);
        for (int x = 0; x < image.width; ++x) {
            if (row[x * 4 + 3] == 0) continue;
            if (x < minX) minX = x;
            if (x > maxX) maxX = x;
            if (y < minY) minY = y;
            maxY = y;
        }
    }
    if (maxX < 0) return {};
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

Image crop(const Image& image, const Rect& rect) {
    Image out(rect.width, rect.height);
    for (int y = 0; y < rect.height; ++y) {
        std::memcpy(out.pixel(0, y), image.pixel(rect.x, rect.y + y),
                    static_cast<std::size_t>(rect.width) * 4);
    }
    return out;
}

void blit(Image& dst, const Image& src, int x, int y) {
    for (int row = 0; row < src.height; ++row) {
        std::memcpy(dst.pixel(x, y + row), src.pixel(0, row), static_cast<std::size_t>(src.width) * 4);
    }
}

std::vector<std::uint8_t> encodePng(const Image& image) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_get_memory_size(png, size, 0, image.rgba.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("PNG encoding failed: ") + png.message);
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr)) {
        throw std::runtime_error(std::string("PNG encoding failed: ") + png.message);
    }
    bytes.resize(size);
    return bytes;
}

std::vector<std::uint8_t> encodeWebpLossless(const Image& image) {
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigInit(&config) || !WebPPictureInit(&picture))
        throw std::runtime_error("WebP encoding failed: the library's version does not match");
    config.lossless = 1;
    config.exact = 1;
    // On the game's atlases this effort decodes fastest (a third of libpng's time) at about 70 % of the PNG
    // bytes, encoding in half the default effort's time.
    config.quality = 0;
    config.method = 4;
    picture.use_argb = 1;
    picture.width = image.width;
    picture.height = image.height;
    if (!WebPPictureImportRGBA(&picture, image.rgba.data(), image.width * 4))
        throw std::runtime_error("WebP encoding failed: out of memory");
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    const bool ok = WebPEncode(&config, &picture) != 0;
    const int error = picture.error_code;
    WebPPictureFree(&picture);
    std::vector<std::uint8_t> bytes(writer.mem, writer.mem + (ok ? writer.size : 0));
    WebPMemoryWriterClear(&writer);
    if (!ok) throw std::runtime_error("WebP encoding failed: error " + std::to_string(error));
    return bytes;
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
        out[0] = static_cast<std::uint8_t>(argb >> 16);
        out[1] = static_cast<std::uint8_t>(argb >> 8);
        out[2] = static_cast<std::uint8_t>(argb);
        out[3] = static_cast<std::uint8_t>(argb >> 24);
    }
    return image;
}

namespace {

struct JpegErrorExit {
    static void onError(j_common_ptr info) {
        char message[JMSG_LENGTH_MAX];
        (*info->err->format_message)(info, message);
        throw std::runtime_error(std::string("JPEG encoding failed: ") + message);
    }
};

}  // namespace

std::vector<std::uint8_t> encodeJpeg(const Image& image, int quality) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    errors.error_exit = &JpegErrorExit::onError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) * 3);
    try {
        jpeg_create_compress(&info);
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = static_cast<JDIMENSION>(image.width);
        info.image_height = static_cast<JDIMENSION>(image.height);
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            const std::uint8_t* src = image.pixel(0, static_cast<int>(info.next_scanline));
            for (int x = 0; x < image.width; ++x) {
                const int alpha = src[x * 4 + 3];
                for (int c = 0; c < 3; ++c) {
                    row[x * 3 + c] =
                        static_cast<std::uint8_t>((src[x * 4 + c] * alpha + 255 * (255 - alpha)) / 255);
                }
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&info, rows, 1);
        }
        jpeg_finish_compress(&info);
    } catch (...) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw;
    }
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

}  // namespace bake
