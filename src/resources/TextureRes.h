// A named region of a texture atlas, made from one SubTexture element of an atlas description. It registers
// itself with the resource manager when made, so a request for its name is answered from the registry; it
// is never transferred. UI thread only.
#pragma once

#include <pugixml.hpp>

#include "engine/BitmapData.h"
#include "engine/Geometry.h"
#include "engine/Texture.h"
#include "resources/Res.h"

namespace dressup {

class TextureRes : public Res {
public:
    /// Reads name (the path), x, y, width, height and the optional frame (a missing attribute is NaN).
    TextureRes(std::string altasName, const pugi::xml_node& subTexture);
    ~TextureRes() override;

    std::string altasName;
    engine::Rectangle region;
    engine::Rectangle frame;

    /// The region's own pixels, cut from the atlas image (the frame ignored); made on first use and kept.
    /// Null when the atlas image is not registered or the region is unusable.
    Ref<engine::BitmapData> bitmapData();
    /// The atlas's texture of this region (added to the atlas on first use, with the frame when its width and
    /// height are above 0). Null until the atlas is built.
    Ref<engine::Texture> texture();

private:
    Ref<engine::BitmapData> bitmap_;
    Ref<engine::Texture> texture_;
};

/// An attribute read as a real number: NaN when missing or not wholly a number.
float numberAttribute(const pugi::xml_node& node, const char* name);

}  // namespace dressup
