#include "resources/WorldMapAssets.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <pugixml.hpp>

#include "engine/Juggler.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "system/CallLater.h"

namespace dressup {

namespace {

Ref<WorldMapAssets>& shared() {
    static Ref<WorldMapAssets> instance;
    return instance;
}

bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "animated.png" -> "animated": the name an atlas description's picture is registered under.
std::string stem(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    return name.substr(0, name.find_last_of('.'));
}

// The picture an atlas description names, or empty.
std::string imagePathOf(const std::string& xml) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return {};
    return doc.child("TextureAtlas").attribute("imagePath").as_string();
}

}  // namespace

WorldMapAssets& WorldMapAssets::getInstance() {
    if (!shared()) shared() = runtime::make<WorldMapAssets>();
    return *shared();
}

void WorldMapAssets::resetForTests() {
    shared().reset();
}

WorldMapAssets::WorldMapAssets() {
    // Loading waits one frame, so a handler set right after construction is always in time.
    callLater([self = Ref<WorldMapAssets>(this)] { self->load(); });
}

WorldMapAssets::~WorldMapAssets() {
    for (auto& atlas : atlases_) atlas->dispose();
    for (auto& [name, texture] : textures_)
        if (texture->root() == texture.get()) texture->dispose();
}

void WorldMapAssets::onLoaded(std::function<void()> handler) {
    handler_ = std::move(handler);
}

void WorldMapAssets::load() {
    std::map<std::string, Ref<engine::Texture>> pictures;
    std::vector<std::pair<std::string, std::string>> descriptions;  // registered name, XML
    for (const Asset& entry : ASSETS) {
        auto asset = runtime::EmbeddedAssets::get(entry.embedded);
        if (!asset || !asset->bytes) {
            runtime::console(std::string("RES: embedded asset \"") + entry.embedded + "\" is missing");
            return;
        }
        if (endsWith(entry.name, ".xml")) {
            descriptions.emplace_back(entry.name, std::string(asset->bytes->begin(), asset->bytes->end()));
            continue;
        }
        auto texture = engine::Texture::fromEncodedBytes(*asset->bytes);
        if (!texture) {
            runtime::console(std::string("RES: embedded picture \"") + entry.embedded +
                             "\" cannot be decoded");
            return;
        }
        texture->setName(entry.name);
        pictures[entry.name] = texture;
    }
    for (const auto& [name, xml] : descriptions) {
        try {
            auto picture = pictures.find(stem(imagePathOf(xml)));
            if (picture == pictures.end()) picture = pictures.find(name.substr(0, name.size() - 4));
            if (picture == pictures.end()) {
                runtime::console("RES: atlas description \"" + name + "\" names no picture of the set");
                return;
            }
            auto atlas = runtime::make<engine::TextureAtlas>(picture->second, xml);
            for (const std::string& region : atlas->getNames()) textures_[region] = atlas->getTexture(region);
            atlases_.push_back(atlas);
        } catch (const std::exception& e) {
            runtime::console("RES: atlas description \"" + name + "\": " + e.what());
            return;
        }
    }
    for (auto& [name, texture] : pictures) textures_.emplace(name, texture);
    loaded_ = true;
    if (auto handler = std::move(handler_)) handler();
}

Ref<engine::Texture> WorldMapAssets::getTexture(const std::string& name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

std::vector<Ref<engine::Texture>> WorldMapAssets::getTextures(const std::string& prefix) const {
    std::vector<Ref<engine::Texture>> out;
    for (auto it = textures_.lower_bound(prefix); it != textures_.end() && it->first.starts_with(prefix);
         ++it)
        out.push_back(it->second);
    return out;
}

std::vector<Ref<engine::Texture>> WorldMapAssets::framesOf(const std::vector<Ref<engine::Texture>>& textures,
                                                           const std::string& name) {
    std::vector<Ref<engine::Texture>> frames;
    const std::string prefix = name + "_";
    for (const auto& texture : textures) {
        const std::string& n = texture->name();
        if (n.size() != prefix.size() + 4 || !n.starts_with(prefix)) continue;
        bool digits = true;
        for (std::size_t i = prefix.size(); i < n.size(); ++i)
            digits = digits && std::isdigit(static_cast<unsigned char>(n[i]));
        if (digits) frames.push_back(texture);
    }
    std::sort(frames.begin(), frames.end(),
              [](const auto& a, const auto& b) { return a->name() < b->name(); });
    return frames;
}

Ref<engine::MovieClip> WorldMapAssets::createAnimation(const std::string& name, float fps) const {
    auto frames = framesOf(getTextures(name), name);
    if (frames.empty()) throw std::invalid_argument("RES: no animation frames named " + name + "_NNNN");
    auto clip = runtime::make<engine::MovieClip>(std::move(frames), fps);
    engine::juggler().add(clip);
    return clip;
}

}  // namespace dressup
