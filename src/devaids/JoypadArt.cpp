/*
 * Cuts the joypad's pictures out of an embedded atlas on the first request and afterwards serves
 * them from a cache shared by its callers. An empty cache is the sign that loading is still to be
 * done, so clearing it makes the next request read the atlas again.
 */
#include "devaids/JoypadArt.h"

#include <map>
#include <stdexcept>

#include "engine/BitmapData.h"
#include "engine/TextureAtlas.h"
#include "runtime/EmbeddedAssets.h"

namespace dressup {

namespace {

std::map<std::string, engine::Ref<engine::Texture>>& pictures() {
    static std::map<std::string, engine::Ref<engine::Texture>> cache;
    return cache;
}

void load() {
    const auto image = runtime::EmbeddedAssets::get("joypad");
    const auto xml = runtime::EmbeddedAssets::get("joypad.xml");
    if (!image || !xml)
        throw std::runtime_error("JOYPAD: the joypad atlas is not loaded (joypad, joypad.xml)");
    // The order is fixed by what each step needs: the decoded sheet gives the atlas its size, the
    // atlas gives the regions, and the pixels are then copied from the sheet itself.
    runtime::ImageResult decoded = runtime::decodeImage(*image->bytes);
    if (!decoded.ok()) throw std::runtime_error("JOYPAD: joypad atlas picture: " + decoded.error);
    auto sheet = runtime::make<engine::BitmapData>(std::move(decoded.image));
    // The atlas only serves to read the regions; its texture is never drawn.
    engine::TextureAtlas atlas(engine::Texture::fromColor(float(sheet->width()), float(sheet->height()), 0),
                               std::string(xml->bytes->begin(), xml->bytes->end()));
    for (const char* name : {"cross", "circle", "dot"}) {
        const auto region = atlas.getRegion(name);
        if (!region) throw std::runtime_error(std::string("JOYPAD: the joypad atlas has no region ") + name);
        auto picture = runtime::make<engine::BitmapData>(int(region->width), int(region->height), true, 0);
        picture->copyPixels(*sheet, *region, {0, 0});
        auto texture = engine::Texture::fromBitmapData(picture);
        texture->setName(name);
        pictures()[name] = texture;
    }
}

}  // namespace

engine::Ref<engine::Texture> JoypadArt::texture(const std::string& region) {
    if (pictures().empty()) load();
    auto it = pictures().find(region);
    if (it == pictures().end()) throw std::runtime_error("JOYPAD: no joypad picture " + region);
    return it->second;
}

void JoypadArt::reset() {
    // Textures already handed out live on through their own references.
    pictures().clear();
}

}  // namespace dressup
