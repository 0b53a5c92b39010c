// Queue expansion through the file list, loading through the resource manager, textures and atlases.
#include "skin/BundledAssetMgr.h"

#include <algorithm>
#include <set>

#include <pugixml.hpp>

#include "engine/Texture.h"
#include "resources/ImageRes.h"
#include "resources/ResManager.h"
#include "runtime/AssetVariants.h"
#include "runtime/Console.h"
#include "runtime/ImageCodec.h"

namespace dressup {

// Collects paths and embedded assets, then sorts their contents into name-keyed maps of textures,
// XML texts and raw bytes. Enqueuing only records work; loadQueue() turns embedded assets into
// entries at once and requests the queued files, whose callbacks share one countdown. When it
// reaches zero, finishLoading() pairs atlas XML with the loaded pictures, so atlas regions can be
// found only after that. Lookups then read the maps until dispose() empties them.
BundledAssetMgr::BundledAssetMgr(float scaleFactor, bool useMipMaps)
    : scaleFactor_(scaleFactor), useMipMaps_(useMipMaps) {}

// Load callbacks and texture lookups hold a Ref to the manager, so this runs only once those are
// gone.
BundledAssetMgr::~BundledAssetMgr() {
    dispose();
}

// Only the last extension goes: "gui/main.page.png" becomes "main.page". A dot in first position
// is kept, so ".xml" does not become an empty name. Files that differ only in folder or extension
// get the same name.
std::string BundledAssetMgr::assetName(const std::string& path) {
    std::string name = path;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

void BundledAssetMgr::enqueue(const Items& items) {
    for (const auto& item : items) enqueueItem(item);
}

void BundledAssetMgr::enqueueItem(const Item& item) {
    if (auto* list = std::get_if<Items>(&item.value)) {
        enqueue(*list);
    } else if (auto* asset = std::get_if<runtime::EmbeddedAsset>(&item.value)) {
        embedded_.push_back(*asset);
    } else {
        enqueuePath(std::get<std::string>(item.value));
    }
}

// Folders are walked depth first, in the order the file list gives. A path that is not a folder is
// queued without checking that it exists.
void BundledAssetMgr::enqueuePath(const std::string& path) {
    if (ResManager::isDirectory(path)) {
        for (const auto& child : ResManager::list(path)) enqueuePath(child);
        return;
    }
    queue_.emplace_back(assetName(path), path);
}

void BundledAssetMgr::loadQueue(std::function<void(double)> onProgress) {
    // Embedded assets are already in memory.
    for (const auto& asset : embedded_) {
        if (!asset.bytes) continue;
        if (asset.kind == "image") {
            if (auto t = engine::Texture::fromEncodedBytes(*asset.bytes, scaleFactor_))
                textures_[asset.name] = t;
        } else if (asset.kind == "xml") {
            xml_[asset.name] = std::string(asset.bytes->begin(), asset.bytes->end());
        } else {
            bytes_[asset.name] = *asset.bytes;
        }
    }
    embedded_.clear();
    // The callbacks may run after this method has returned, so the counter lives on the heap and
    // is shared by all of them.
    auto pending = std::make_shared<std::size_t>(queue_.size());
    const double total = static_cast<double>(queue_.size());
    // With no files there is no callback to finish the load, so the atlases are built and the 1 is
    // reported here.
    if (queue_.empty()) {
        finishLoading();
        if (onProgress) onProgress(1);
        return;
    }
    // Captured by each callback, this keeps the manager alive until the resource manager lets go
    // of them.
    Ref<BundledAssetMgr> self(this);
    for (const auto& [name, path] : queue_) {
        ResManager::getResAsync(
            path, [self, name = name, path = path, pending, total, onProgress](Ref<Res> res) {
                // After dispose() a late file must not refill the maps. The zero check keeps the
                // unsigned counter from wrapping if a callback comes once too often.
                if (self->disposed_ || *pending == 0) return;
                auto* image = dynamic_cast<ImageRes*>(res.get());
                if (image && (image->bitmapData ||
                              runtime::sniffImageFormat(image->data) != runtime::ImageFormat::Unknown)) {
                    // The texture takes the pixels over and restores itself from the file's bytes, so the
                    // resource may be released while it lives on; pixels taken already are decoded again.
                    auto t = image->bitmapData
                                 ? image->takeTexture(self->scaleFactor_)
                                 : engine::Texture::fromEncodedBytes(image->data, self->scaleFactor_);
                    if (t) {
                        t->setName(name);
                        engine::uploadAhead(t);  // after the frames that show while the package loads
                        self->textures_[name] = t;
                    }
                } else if (path.size() >= 4 && path.compare(path.size() - 4, 4, ".xml") == 0) {
                    self->xml_[name] = std::string(res->data.begin(), res->data.end());
                } else {
                    self->bytes_[name] = res->data;
                }
                --*pending;
                // Atlases are built before the last progress call, so a listener that gets 1 can
                // already look up regions. With four files the calls give 0.25, 0.5, 0.75 and 1.
                if (*pending == 0) self->finishLoading();
                if (onProgress) onProgress(1 - static_cast<double>(*pending) / total);
            });
    }
}

void BundledAssetMgr::finishLoading() {
    for (const auto& [name, xml] : xml_) {
        pugi::xml_document doc;
        // XML that does not parse or has another root element is passed over silently.
        if (!doc.load_string(xml.c_str()) || !doc.child("TextureAtlas")) continue;
        const std::string image = assetName(doc.child("TextureAtlas").attribute("imagePath").as_string());
        // An imagePath of "gui/page1.png" looks for the texture "page1"; without an imagePath the
        // picture must have the same name as the XML.
        auto texture = textures_.find(image.empty() ? name : image);
        if (texture == textures_.end()) {
            runtime::console("GUI: atlas " + name + " has no picture " + image);
            continue;
        }
        // A description the atlas class rejects by throwing costs only that atlas; the others are
        // still built.
        try {
            atlases_[name] = runtime::make<engine::TextureAtlas>(texture->second, xml);
        } catch (const std::exception& e) {
            runtime::console("GUI: atlas " + name + ": " + e.what());
        }
    }
}

Ref<engine::Texture> BundledAssetMgr::getTexture(const std::string& name) const {
    // A language twin may sit on another atlas page than its plain picture.
    for (const std::string& candidate : runtime::AssetVariants::candidates(name)) {
        // Each candidate is tried in the pictures and then in all atlases before the next one, so
        // an earlier candidate in an atlas wins over a later one that is a picture of its own.
        if (auto it = textures_.find(candidate); it != textures_.end()) return it->second;
        for (const auto& [atlasName, atlas] : atlases_)
            if (auto t = atlas->getTexture(candidate)) return t;
    }
    return nullptr;
}

std::vector<std::string> BundledAssetMgr::getTextureNames(const std::string& prefix) const {
    // The set sorts the names and merges one that is both a picture and an atlas region.
    std::set<std::string> names;
    for (const auto& [name, t] : textures_)
        if (name.compare(0, prefix.size(), prefix) == 0 && name.find('@') == std::string::npos)
            names.insert(name);
    for (const auto& [atlasName, atlas] : atlases_)
        for (auto& n : atlas->getNames(prefix)) names.insert(n);
    return {names.begin(), names.end()};
}

// The pointer leads into bytes_, so it must not be used after dispose().
const runtime::Bytes* BundledAssetMgr::getByteArray(const std::string& name) const {
    auto it = bytes_.find(name);
    return it == bytes_.end() ? nullptr : &it->second;
}

// Both functions own a Ref, so the manager lives at least as long as any copy of the lookup.
builder::TextureLookup BundledAssetMgr::textureLookup() {
    Ref<BundledAssetMgr> self(this);
    return {[self](const std::string& name) { return self->getTexture(name); },
            [self](const std::string& prefix) { return self->getTextureNames(prefix); }};
}

void BundledAssetMgr::dispose() {
    if (disposed_) return;
    // Set before anything is freed; it makes a second call, such as the destructor's, do nothing
    // and tells pending callbacks to drop their files.
    disposed_ = true;
    for (auto& [name, atlas] : atlases_) atlas->dispose();
    for (auto& [name, t] : textures_) t->dispose();
    atlases_.clear();
    textures_.clear();
    bytes_.clear();
    xml_.clear();
}

}  // namespace dressup
