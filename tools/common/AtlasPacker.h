// Texture atlases: MaxRects packing of pictures onto pages of bounded size, with padding filled by extruding
// each picture's edge pixels (so a neighbour never bleeds in when a region is drawn scaled), and the atlas
// XML.
#pragma once

#include "common/Image.h"

#include <optional>
#include <string>
#include <vector>

namespace bake {

struct PackOptions {
    int maxSize = 2048;  ///< largest page side in pixels
    int padding = 2;     ///< extruded border around every region, in pixels
};

/// A picture's untrimmed canvas: where its trimmed pixels sat (frameX/frameY are zero or negative).
struct Frame {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct PackInput {
    std::string name;
    Image image;
    std::optional<Frame> frame;  ///< set for trimmed animation frames only
    std::optional<int> pinX;     ///< region position on the first page, both pins or neither
    std::optional<int> pinY;
    bool firstPage = false;  ///< must share the first page with the pinned pictures
};

struct Region {
    std::string name;
    Rect rect;  ///< in page pixels, padding excluded
    std::optional<Frame> frame;
};

struct AtlasPage {
    Image image;
    std::vector<Region> regions;  ///< in name order
};

/// Where one rectangle went: its page and the region's top-left (padding excluded).
struct Placement {
    int page = 0;
    int x = 0;
    int y = 0;
};

struct PackRequest {
    int width = 0;
    int height = 0;
    std::optional<int> pinX;
    std::optional<int> pinY;
    bool firstPage = false;
};

/// Packs rectangles (the geometric core). Pinned rectangles go first, at their place on page 0, then the
/// first-page ones, then all others, each page filled before the next is opened. Throws std::runtime_error
/// naming the index of a rectangle that fits no page or a pin that overlaps another or leaves the page.
std::vector<Placement> packRectangles(const std::vector<PackRequest>& requests, const PackOptions& options);

/// Packs pictures into pages whose sizes are just large enough (rounded up to multiples of 4). Throws
/// std::runtime_error naming the picture that cannot be placed.
std::vector<AtlasPage> packAtlas(const std::vector<PackInput>& inputs, const PackOptions& options = {});

/// The atlas description: TextureAtlas with imagePath and one SubTexture per region.
std::string atlasXml(const AtlasPage& page, const std::string& imagePath);

}  // namespace bake
