// SVG sources rasterised with librsvg onto cairo surfaces, at the pixel size their width/height attributes
// give.
#pragma once

#include "common/Image.h"

#include <filesystem>
#include <memory>
#include <string>

typedef struct _RsvgHandle RsvgHandle;
typedef struct _cairo cairo_t;

namespace bake {

/// One parsed SVG file. Separate documents may be used on separate threads at the same time.
class SvgDocument {
public:
    /// Parses the file. Throws std::runtime_error naming the file when it cannot be read, is no SVG, or has
    /// no pixel width and height.
    static std::unique_ptr<SvgDocument> load(const std::filesystem::path& file);
    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::filesystem::path& file() const { return file_; }

    /// The whole canvas at its own size.
    Image render() const;

    /// Draws the canvas so that the canvas rectangle `source` lands on the target rectangle
    /// (x, y, scale) of `cr`; the caller owns the surface.
    void renderInto(cairo_t* cr, const Rect& source, double x, double y, double scale) const;

private:
    SvgDocument(std::filesystem::path file, RsvgHandle* handle, int width, int height);
    std::filesystem::path file_;
    RsvgHandle* handle_;
    int width_;
    int height_;
};

/// Straight-alpha RGBA pixels of a cairo ARGB32 surface's data (premultiplied, native-endian words).
Image imageFromCairo(const unsigned char* data, int width, int height, int stride);

/// Loads and renders in one step.
Image rasterise(const std::filesystem::path& file);

}  // namespace bake
