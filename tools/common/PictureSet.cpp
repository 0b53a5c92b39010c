// Rasterising a set of pictures for an atlas.
#include "common/PictureSet.h"

#include "common/Parallel.h"
#include "common/Svg.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace bake {

namespace fs = std::filesystem;

// Turns SVG files into the inputs of an atlas packer. A name that ends in an underscore and four
// digits marks an animation frame, and that test decides the treatment: frames are cropped to
// their drawn content and remember their canvas, other pictures go through whole. Drawing runs in
// parallel; canvas sizes are compared afterwards on the calling thread.
std::optional<std::string> animationOf(const std::string& textureName) {
    const std::size_t n = textureName.size();
    if (n < 6 || textureName[n - 5] != '_') return std::nullopt;
    for (std::size_t i = n - 4; i < n; ++i) {
        if (textureName[i] < '0' || textureName[i] > '9') return std::nullopt;
    }
    return textureName.substr(0, n - 5);
}

std::string textureName(const fs::path& file) {
    std::string stem = file.stem().string();
    // "sky.jpg.svg" has the stem "sky.jpg" and becomes "sky". The size test keeps a bare ".jpg"
    // from shrinking to an empty name.
    if (stem.size() > 4 && stem.ends_with(".jpg")) stem.resize(stem.size() - 4);
    return stem;
}

std::vector<fs::path> svgFilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (!fs::is_directory(folder)) return files;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (e.is_regular_file() && e.path().extension() == ".svg") files.push_back(e.path());
    }
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<PackInput> atlasInputs(const std::vector<fs::path>& files, unsigned threads) {
    std::vector<PackInput> inputs(files.size());
    // The vector has its full size before the threads start and each call writes only slot i, so
    // no lock is needed.
    parallelFor(files.size(), threads, [&](std::size_t i) {
        Image image = rasterise(files[i]);
        PackInput& in = inputs[i];
        in.name = textureName(files[i]);
        if (animationOf(in.name)) {
            Rect content = contentBounds(image);
            if (content.empty())
                content = {0, 0, 1, 1};  // an empty frame still takes its place in the animation
            // The offset is the canvas corner seen from the cropped image: content at (12, 8) on a
            // 64 x 64 canvas gives {-12, -8, 64, 64}.
            in.frame = Frame{-content.x, -content.y, image.width, image.height};
            in.image = crop(image, content);
        } else {
            in.image = std::move(image);
        }
    });
    std::map<std::string, std::pair<const PackInput*, std::size_t>> canvas;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const PackInput& in = inputs[i];
        if (!in.frame) continue;
        // emplace leaves an existing entry alone, so later frames are compared with the first of
        // their animation in input order.
        auto [at, fresh] = canvas.emplace(*animationOf(in.name), std::make_pair(&in, i));
        const Frame& first = *at->second.first->frame;
        if (!fresh && (first.width != in.frame->width || first.height != in.frame->height)) {
            throw std::runtime_error(files[i].string() + ": frame canvas " + std::to_string(in.frame->width) +
                                     " x " + std::to_string(in.frame->height) + " differs from " +
                                     files[at->second.second].string() + " (" + std::to_string(first.width) +
                                     " x " + std::to_string(first.height) +
                                     "); frames of one animation share one size");
        }
    }
    return inputs;
}

}  // namespace bake
