// librsvg + cairo rasterisation of SVG sources.
#include "common/Svg.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <fstream>
#include <stdexcept>

namespace bake {

namespace {

// Draws SVG files through librsvg onto cairo image surfaces and converts the result to
// straight-alpha pixels. Loading parses a file and fixes its whole-pixel canvas size; the document
// then owns the librsvg handle until it is destroyed. Rendering at canvas size goes through the
// same drawing routine that callers can aim at their own cairo context, and the finished surface
// is converted word by word.
struct CairoSurface {
    cairo_surface_t* surface;
    explicit CairoSurface(int w, int h) : surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}
    ~CairoSurface() { cairo_surface_destroy(surface); }
    CairoSurface(const CairoSurface&) = delete;
    CairoSurface& operator=(const CairoSurface&) = delete;
};

}  // namespace

std::unique_ptr<SvgDocument> SvgDocument::load(const std::filesystem::path& file) {
    // Opening the file first lets a missing or locked file be reported apart from one that is no
    // SVG.
    if (!std::ifstream(file, std::ios::binary)) throw std::runtime_error(file.string() + ": cannot be read");
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
    if (!handle) {
        std::string message =
            file.string() + ": not a readable SVG: " + (error ? error->message : "unknown error");
        if (error) g_error_free(error);
        throw std::runtime_error(message);
    }
    gdouble width = 0, height = 0;
    // Sizes below one pixel are refused. The handle has no owner yet, so it is released by hand
    // before the throw.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width < 1 || height < 1) {
        g_object_unref(handle);
        throw std::runtime_error(file.string() + ": the svg element needs width and height in px");
    }
    // The constructor is private, which rules out std::make_unique. From here the document owns
    // the handle.
    return std::unique_ptr<SvgDocument>(new SvgDocument(file, handle, static_cast<int>(std::lround(width)),
                                                        static_cast<int>(std::lround(height))));
}

SvgDocument::SvgDocument(std::filesystem::path file, RsvgHandle* handle, int width, int height)
    : file_(std::move(file)), handle_(handle), width_(width), height_(height) {}

SvgDocument::~SvgDocument() {
    g_object_unref(handle_);
}

void SvgDocument::renderInto(cairo_t* cr, const Rect& source, double x, double y, double scale) const {
    cairo_save(cr);
    // Cairo applies the transform added last first, so a canvas point p lands at (p - source) *
    // scale + (x, y). With source.x 100, scale 0.5 and x 10, canvas x 120 lands at 20. Only the
    // corner of source is used; its width and height do not clip.
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -source.x, -source.y);
    const RsvgRectangle viewport{0, 0, static_cast<double>(width_), static_cast<double>(height_)};
    GError* error = nullptr;
    const bool ok = rsvg_handle_render_document(handle_, cr, &viewport, &error);
    // Restored before the result is checked, so the caller gets its transform back on failure too.
    cairo_restore(cr);
    if (!ok) {
        std::string message =
            file_.string() + ": cannot be drawn: " + (error ? error->message : "unknown error");
        if (error) g_error_free(error);
        throw std::runtime_error(message);
    }
}

Image SvgDocument::render() const {
    CairoSurface target(width_, height_);
    cairo_t* cr = cairo_create(target.surface);
    try {
        renderInto(cr, Rect{0, 0, width_, height_}, 0, 0, 1);
    } catch (...) {
        cairo_destroy(cr);
        throw;
    }
    cairo_destroy(cr);
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(target.surface);
    return imageFromCairo(cairo_image_surface_get_data(target.surface), width_, height_,
                          cairo_image_surface_get_stride(target.surface));
}

Image imageFromCairo(const unsigned char* data, int width, int height, int stride) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        // The stride counts bytes, so the row offset is added before the cast to 32-bit words.
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* out = image.pixel(0, y);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t argb = row[x];
            const unsigned a = argb >> 24;
            // Fully transparent pixels keep the value the new Image gave them; going on would
            // divide by zero.
            if (a == 0) continue;
            const auto unpremultiply = [a](unsigned c) {
                // Adding a / 2 rounds to nearest: c 64 at a 128 gives (16320 + 64) / 128 = 128.
                // Premultiplied colour never exceeds alpha, so the result stays within 255.
                return static_cast<std::uint8_t>((c * 255 + a / 2) / a);
            };
            out[x * 4 + 0] = unpremultiply((argb >> 16) & 0xff);
            out[x * 4 + 1] = unpremultiply((argb >> 8) & 0xff);
            out[x * 4 + 2] = unpremultiply(argb & 0xff);
            out[x * 4 + 3] = static_cast<std::uint8_t>(a);
        }
    }
    return image;
}

Image rasterise(const std::filesystem::path& file) {
    return SvgDocument::load(file)->render();
}

}  // namespace bake
