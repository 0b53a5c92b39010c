/*
 * Cuts one named rectangle out of an atlas image, either as a bitmap of its own or as a region of
 * the atlas's texture. The constructor reads the rectangle and enters the object in the registry;
 * the atlas is looked up there by name when pixels or a texture are asked for, so a region may be
 * made before its atlas. Both results are cached, but a null one is not, so a later call tries
 * again.
 */
#include "resources/TextureRes.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "resources/ImageRes.h"
#include "resources/ResManager.h"
#include "resources/qdrx/AltasRes.h"
#include "runtime/Console.h"

namespace dressup {

namespace {
// The registered resource without counting a visit: a region reading its atlas is no hand-out.
Ref<Res> registered(const std::string& path) {
    auto it = ResManager::resList.find(path);
    return it == ResManager::resList.end() ? nullptr : it->second;
}
}  // namespace

float numberAttribute(const pugi::xml_node& node, const char* name) {
    const pugi::xml_attribute attr = node.attribute(name);
    const char* text = attr.value();
    char* end = nullptr;
    const double value = attr ? std::strtod(text, &end) : 0;
    // strtod leaves end at the first character it could not use, so "12" gives 12 while "12px" and
    // an empty text give NaN. For a missing attribute end stays null, so !attr has to be tested
    // before *end is read.
    if (!attr || end == text || *end != '\0') return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(value);
}

TextureRes::TextureRes(std::string atlas, const pugi::xml_node& subTexture)
    : Res(subTexture.attribute("name").value()), altasName(std::move(atlas)) {
    region = {numberAttribute(subTexture, "x"), numberAttribute(subTexture, "y"),
              numberAttribute(subTexture, "width"), numberAttribute(subTexture, "height")};
    frame = {numberAttribute(subTexture, "frameX"), numberAttribute(subTexture, "frameY"),
             numberAttribute(subTexture, "frameWidth"), numberAttribute(subTexture, "frameHeight")};
    ResManager::addRes(Ref<Res>(this));
}

TextureRes::~TextureRes() = default;

Ref<engine::BitmapData> TextureRes::bitmapData() {
    if (bitmap_) return bitmap_;
    auto atlas = runtime::dynamicRef<ImageRes>(registered(altasName));
    if (!atlas) return nullptr;
    // Negated because comparisons with NaN are false: a region with a missing number is refused
    // too.
    if (!(region.width >= 1 && region.height >= 1 && region.x >= 0 && region.y >= 0)) return nullptr;
    try {
        Ref<engine::BitmapData> source = atlas->bitmapData;
        if (auto* pictureAtlas = dynamic_cast<AltasRes*>(atlas.get());
            !source && pictureAtlas && pictureAtlas->texture) {
            // The atlas keeps its pixels on the GPU only: decoded again from its bytes for this copy.
            const auto* root = pictureAtlas->texture->texture()->root();
            runtime::DecodedImage image{root->pixelWidth(), root->pixelHeight(), true,
                                        root->readSourcePixels()};
            if (image.pixels.empty()) return nullptr;
            source = runtime::make<engine::BitmapData>(std::move(image));
        }
        if (!source) return nullptr;
        // Fractions of the size are dropped: 10.7 by 5.2 gives a 10 by 5 bitmap.
        auto bitmap = runtime::make<engine::BitmapData>(static_cast<int>(region.width),
                                                        static_cast<int>(region.height), true, 0x00000000);
        bitmap->copyPixels(*source, region, {0, 0});
        // Set only after the copy, so an exception leaves no half-made bitmap in the cache.
        bitmap_ = bitmap;
    } catch (const std::exception& e) {
        runtime::console("RES: " + path + ": " + e.what());
    }
    return bitmap_;
}

Ref<engine::Texture> TextureRes::texture() {
    if (texture_) return texture_;
    auto atlas = runtime::dynamicRef<AltasRes>(registered(altasName));
    if (!atlas || !atlas->texture) return nullptr;
    // An absent frame is NaN and fails this test.
    if (frame.width > 0 && frame.height > 0) {
        atlas->texture->addRegion(path, region, frame);
    } else {
        atlas->texture->addRegion(path, region);
    }
    texture_ = atlas->texture->getTexture(path);
    return texture_;
}

}  // namespace dressup
