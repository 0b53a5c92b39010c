/*
 * Cuts one texture into named regions and looks them up by name. The constructor passes any XML to
 * parse, which turns each named entry into an addRegion call, the same call used to add regions by
 * hand. Lookups read a map sorted by name: getTexture goes through the AssetVariants candidates,
 * while getRegion and getFrame take the name exactly as given.
 */
#include "engine/TextureAtlas.h"

#include <pugixml.hpp>

#include <stdexcept>

#include "runtime/AssetVariants.h"

namespace engine {

TextureAtlas::TextureAtlas(Ref<Texture> texture, const std::string& xml) : texture_(std::move(texture)) {
    // Must come before parse, which reads the texture's scale.
    if (!texture_) throw std::invalid_argument("TextureAtlas: null texture");
    if (!xml.empty()) parse(xml);
}

TextureAtlas::~TextureAtlas() = default;

void TextureAtlas::parse(const std::string& xml) {
    pugi::xml_document doc;
    const auto result = doc.load_buffer(xml.data(), xml.size());
    if (!result)
        throw std::invalid_argument(std::string("TextureAtlas: broken XML: ") + result.description());
    pugi::xml_node atlas = doc.child("TextureAtlas");
    if (!atlas) throw std::invalid_argument("TextureAtlas: no <TextureAtlas> element");
    imagePath_ = atlas.attribute("imagePath").as_string();
    const float scale = texture_->scale();
    for (pugi::xml_node sub : atlas.children("SubTexture")) {
        const std::string name = sub.attribute("name").as_string();
        if (name.empty()) continue;
        // The XML counts in pixels and regions in units: at scale 2, x="64" becomes 32. A missing
        // attribute reads as 0.
        auto value = [&](const char* attr) { return sub.attribute(attr).as_float() / scale; };
        const Rectangle region{value("x"), value("y"), value("width"), value("height")};
        std::optional<Rectangle> frame;
        if (sub.attribute("frameWidth") && sub.attribute("frameHeight"))
            frame = Rectangle{value("frameX"), value("frameY"), value("frameWidth"), value("frameHeight")};
        addRegion(name, region, frame);
    }
}

void TextureAtlas::addRegion(const std::string& name, Rectangle region, std::optional<Rectangle> frame) {
    auto t = Texture::fromTexture(texture_, region, frame);
    t->setName(name);
    // A repeated name replaces the earlier region, but a Ref already handed out keeps the old one
    // alive.
    regions_[name] = std::move(t);
}

void TextureAtlas::removeRegion(const std::string& name) {
    regions_.erase(name);
}

Ref<Texture> TextureAtlas::getTexture(const std::string& name) const {
    for (const std::string& candidate : runtime::AssetVariants::candidates(name))
        if (auto it = regions_.find(candidate); it != regions_.end()) return it->second;
    return nullptr;
}

std::vector<Ref<Texture>> TextureAtlas::getTextures(const std::string& prefix) const {
    std::vector<Ref<Texture>> out;
    for (const std::string& name : getNames(prefix)) out.push_back(getTexture(name));
    return out;
}

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
    std::vector<std::string> out;
    // Names sharing a prefix are neighbours in the sorted map, so the walk stops at the first
    // mismatch. An empty prefix walks the whole map.
    for (auto it = regions_.lower_bound(prefix); it != regions_.end() && it->first.starts_with(prefix); ++it)
        if (it->first.find('@') == std::string::npos) out.push_back(it->first);
    return out;
}

std::optional<Rectangle> TextureAtlas::getRegion(const std::string& name) const {
    auto it = regions_.find(name);
    if (it == regions_.end()) return std::nullopt;
    // The cast relies on addRegion being the only place that fills the map, through
    // Texture::fromTexture.
    return static_cast<const SubTexture&>(*it->second).region();
}

std::optional<Rectangle> TextureAtlas::getFrame(const std::string& name) const {
    auto it = regions_.find(name);
    if (it == regions_.end()) return std::nullopt;
    return it->second->frame();
}

void TextureAtlas::dispose() {
    // Goes to the root because dispose on a SubTexture does nothing. Other textures sharing that
    // root lose their pixels too.
    texture_->root()->dispose();
}

}  // namespace engine
