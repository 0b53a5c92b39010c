#include "resources/WorldMapAssets.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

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

bool isDescription(const std::string& name) {
    return name.ends_with(".xml");
}

}  // namespace

WorldMapAssets& WorldMapAssets::getInstance() {
    if (!shared()) shared() = runtime::make<WorldMapAssets>();
    return *shared();
}

void WorldMapAssets::resetForTests() {
    shared().reset();
}

WorldMapAssets::WorldMapAssets() : manager_(runtime::make<engine::AssetManager>(1.0f)) {
    // Thirteen pictures and atlases: decoded side by side on the workers, none stalling a frame.
    manager_->setDecodeOnWorkers(true);
    // Loading waits one frame, so a handler set right after construction is always in time.
    callLater([self = Ref<WorldMapAssets>(this)] { self->load(); });
}

WorldMapAssets::~WorldMapAssets() {
    manager_->dispose();
}

void WorldMapAssets::onLoaded(std::function<void()> handler) {
    handler_ = std::move(handler);
}

Ref<engine::Texture> WorldMapAssets::pictureOf(const std::string& name) const {
    Ref<engine::Texture> texture;
    if (auto atlas = manager_->getTextureAtlas(name))
        texture = Ref<engine::Texture>(atlas->texture());
    else if (auto plain = manager_->getTexture(name); plain && plain->root() == plain.get())
        texture = plain;
    return texture && !texture->root()->isDisposed() ? texture : nullptr;
}

void WorldMapAssets::load() {
    // A private set made while the shared one is loaded takes the shared pictures: the same embedded
    // bytes, so the same pixels, decoded and held once however many sets show them.
    const Ref<WorldMapAssets>& common = shared();
    const WorldMapAssets* source = common && common.get() != this && common->loaded_ ? common.get() : nullptr;
    for (const Asset& entry : ASSETS) {
        if (source && !isDescription(entry.name))
            if (auto picture = source->pictureOf(entry.name)) {
                manager_->enqueueTexture(entry.name, picture);
                continue;
            }
        auto asset = runtime::EmbeddedAssets::get(entry.embedded);
        if (!asset || !asset->bytes) {
            runtime::console(std::string("RES: embedded asset \"") + entry.embedded + "\" is missing");
            return;
        }
        if (isDescription(entry.name))
            manager_->enqueueXml(entry.name, std::string(asset->bytes->begin(), asset->bytes->end()));
        else
            manager_->enqueueBytes(entry.name, *asset->bytes);
    }
    manager_->loadQueue([self = Ref<WorldMapAssets>(this)](double progress) { self->onProgress(progress); });
}

std::vector<std::string> WorldMapAssets::missingAssets() const {
    std::vector<std::string> missing;
    for (const Asset& entry : ASSETS) {
        const std::string name = entry.name;
        // A description that became an atlas is no longer an XML document of the manager.
        const bool present =
            isDescription(name)
                ? !manager_->getXml(name) && manager_->getTextureAtlas(name.substr(0, name.size() - 4))
                : manager_->getTexture(name) || manager_->getTextureAtlas(name);
        if (!present) missing.push_back(name);
    }
    return missing;
}

void WorldMapAssets::onProgress(double progress) {
    if (progress < 1) return;
    // The manager leaves out what it cannot decode; a set with a hole would build broken scenes.
    if (auto missing = missingAssets(); !missing.empty()) {
        std::string names;
        for (const auto& n : missing) names += (names.empty() ? "" : ", ") + n;
        runtime::console("RES: the title and map assets are incomplete, missing " + names);
        return;
    }
    loaded_ = true;
    // The pictures the title does not show are uploaded over its first frames, not when the map first
    // draws them.
    for (const Asset& entry : ASSETS)
        if (!isDescription(entry.name)) engine::uploadAhead(pictureOf(entry.name));
    if (auto handler = std::move(handler_)) handler();
}

Ref<engine::Texture> WorldMapAssets::getTexture(const std::string& name) const {
    return manager_->getTexture(name);
}

std::vector<Ref<engine::Texture>> WorldMapAssets::getTextures(const std::string& prefix) const {
    return manager_->getTextures(prefix);
}

std::vector<Ref<engine::Texture>> WorldMapAssets::framesOf(const std::vector<Ref<engine::Texture>>& textures,
                                                           const std::string& name) {
    std::vector<Ref<engine::Texture>> frames;
    const std::string prefix = name + "_";
    for (const auto& texture : textures) {
        const std::string& n = texture->name();
        if (n.size() != prefix.size() + 4 || !n.starts_with(prefix)) continue;
        if (std::all_of(n.begin() + static_cast<std::ptrdiff_t>(prefix.size()), n.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            frames.push_back(texture);
    }
    std::sort(frames.begin(), frames.end(),
              [](const auto& a, const auto& b) { return a->name() < b->name(); });
    return frames;
}

Ref<engine::MovieClip> WorldMapAssets::createAnimation(const std::string& name, float fps) const {
    // A plain prefix look-up of "cat_intro_anim" would also take the frames of "cat_intro_anim2".
    auto frames = framesOf(getTextures(name), name);
    if (frames.empty()) throw std::invalid_argument("RES: no animation frames named " + name + "_NNNN");
    auto clip = runtime::make<engine::MovieClip>(std::move(frames), fps);
    engine::juggler().add(clip);
    return clip;
}

}  // namespace dressup
