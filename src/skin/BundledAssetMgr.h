// The GUI package's asset set, fed from the resource manager's registered files (the entries of an opened
// zip bundle) instead of from the file system. Queued items are files or folders of the file list (folders
// are expanded recursively) or embedded assets; loading fetches each through the resource manager and turns
// pictures into textures (at the set's scale), atlas descriptions into atlases and everything else into
// named bytes. Assets are named by their file name without folder and extension. UI thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "builder/GuiBuilder.h"
#include "engine/TextureAtlas.h"
#include "runtime/EmbeddedAssets.h"

namespace dressup {

using runtime::Ref;

class BundledAssetMgr : public runtime::RefCounted {
public:
    /// An item to enqueue: a path (file or folder of the file list), an embedded asset, or a list of items.
    struct Item;
    using Items = std::vector<Item>;
    struct Item {
        std::variant<std::string, runtime::EmbeddedAsset, Items> value;
        Item(std::string path) : value(std::move(path)) {}
        Item(const char* path) : value(std::string(path)) {}
        Item(runtime::EmbeddedAsset asset) : value(std::move(asset)) {}
        Item(Items list) : value(std::move(list)) {}
    };

    /// `scaleFactor`: pixels per unit of the textures made; `useMipMaps` is recorded for the renderer.
    explicit BundledAssetMgr(float scaleFactor = 1, bool useMipMaps = false);
    ~BundledAssetMgr() override;

    void enqueue(const Items& items);
    /// Loads the queue; `onProgress` gets 0..1 and exactly once 1 when everything has arrived (files that
    /// never arrive keep it waiting, as the resource manager does).
    void loadQueue(std::function<void(double)> onProgress);

    /// A texture by name (a picture or an atlas region), or null.
    Ref<engine::Texture> getTexture(const std::string& name) const;
    /// Names of every texture starting with the prefix, in name order.
    std::vector<std::string> getTextureNames(const std::string& prefix = {}) const;
    /// The bytes of a non-picture asset, or null.
    const runtime::Bytes* getByteArray(const std::string& name) const;
    /// What was queued, as asset names with their source paths (in queue order).
    const std::vector<std::pair<std::string, std::string>>& queued() const { return queue_; }
    /// The lookup the GUI builder takes its textures through.
    builder::TextureLookup textureLookup();

    float scaleFactor() const { return scaleFactor_; }
    bool useMipMaps() const { return useMipMaps_; }
    bool isDisposed() const { return disposed_; }
    /// Frees every texture and atlas now; later loads are ignored.
    void dispose();

    /// The asset name of a path: the file name without folder and extension.
    static std::string assetName(const std::string& path);

private:
    void enqueueItem(const Item& item);
    void enqueuePath(const std::string& path);
    void finishLoading();

    float scaleFactor_;
    bool useMipMaps_;
    bool disposed_ = false;
    std::vector<std::pair<std::string, std::string>> queue_;
    std::vector<runtime::EmbeddedAsset> embedded_;
    std::map<std::string, Ref<engine::Texture>> textures_;
    std::map<std::string, Ref<engine::TextureAtlas>> atlases_;
    std::map<std::string, runtime::Bytes> bytes_;
    std::map<std::string, std::string> xml_;
};

}  // namespace dressup
