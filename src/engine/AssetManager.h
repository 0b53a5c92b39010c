// The asset manager: a queue of raw assets (picture or other bytes, bitmaps, XML text, file paths) that
// loadQueue turns into textures, texture atlases, byte arrays and XML documents retrievable by name. An
// atlas description is matched with the texture its imagePath names (or, failing that, the texture named
// like the description without ".xml"), and the atlas's regions then answer texture look-ups. Textures get
// the manager's scale factor. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/BitmapData.h"
#include "engine/TextureAtlas.h"
#include "runtime/EventDispatcher.h"

namespace engine {

class AssetManager : public runtime::EventDispatcher {
public:
    /// Completion of a file load: the bytes, or nothing when the file could not be read.
    using LoadDone = std::function<void(std::optional<std::vector<std::uint8_t>>)>;
    /// Fetches a file path's bytes and calls `done` (now or later, on the UI thread).
    using Loader = std::function<void(const std::string& path, LoadDone done)>;

    /// The default loader reads paths from the application folder.
    explicit AssetManager(float scaleFactor = 1);
    ~AssetManager() override;

    float scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float s) { scaleFactor_ = s; }
    void setLoader(Loader loader) { loader_ = std::move(loader); }
    /// On: the queue's pictures decode on the worker pool, all at once, off the UI thread, and the load ends
    /// on a later frame. Off (the default): each decodes as its bytes arrive, on the UI thread.
    void setDecodeOnWorkers(bool on) { decodeOnWorkers_ = on; }

    /// Queues bytes under a name: PNG or JPEG pictures become textures, XML becomes an atlas or an XML
    /// document, anything else a byte array.
    void enqueueBytes(const std::string& name, std::vector<std::uint8_t> bytes);
    void enqueueBitmap(const std::string& name, Ref<BitmapData> bitmap);
    void enqueueXml(const std::string& name, std::string xml);
    /// Queues a texture made elsewhere (another manager's picture of the same bytes): handed out like the
    /// manager's own, an atlas description can name it, and dispose() leaves it to its owner.
    void enqueueTexture(const std::string& name, Ref<Texture> texture);
    /// Queues a file for the loader, named by its file name without folder and extension.
    void enqueueFile(const std::string& path);
    int numQueuedAssets() const { return static_cast<int>(queue_.size()); }

    /// Loads everything queued. `onProgress` gets values from 0 up to 1, and 1 exactly once, after the last
    /// asset (and the atlases) are ready; that may happen before loadQueue returns when nothing waits for
    /// the loader or a decode on the workers. Files that cannot
    /// be read or decoded are logged and left out. Throws std::logic_error while a load is running.
    void loadQueue(std::function<void(double)> onProgress);
    bool isLoading() const { return loading_; }

    /// A texture by name (its language twin first, see runtime::AssetVariants), own or from any atlas;
    /// null when none.
    Ref<Texture> getTexture(const std::string& name) const;
    /// Every texture whose name starts with prefix, across all atlases, in name order.
    std::vector<Ref<Texture>> getTextures(const std::string& prefix = {}) const;
    std::vector<std::string> getTextureNames(const std::string& prefix = {}) const;
    Ref<TextureAtlas> getTextureAtlas(const std::string& name) const;
    /// Null when there is none of that name.
    const std::vector<std::uint8_t>* getByteArray(const std::string& name) const;
    const std::string* getXml(const std::string& name) const;

    void addTexture(const std::string& name, Ref<Texture> texture);
    void addTextureAtlas(const std::string& name, Ref<TextureAtlas> atlas);

    /// Disposes every texture and atlas (but those queued from elsewhere) and forgets everything held and
    /// queued.
    void dispose();

    /// The file name of a path without folder and extension ("a/b/items_txt.png" -> "items_txt").
    static std::string assetName(const std::string& path);

private:
    struct Item {
        std::string name;
        std::string path;  // for the loader; empty when the data is here
        std::vector<std::uint8_t> bytes;
        Ref<BitmapData> bitmap;
        std::optional<std::string> xml;
        Ref<Texture> texture;
    };
    /// Turns an item into what it holds; false when that finishes later (a picture decoding on a worker),
    /// which then counts the item done itself.
    bool process(Item& item, std::uint64_t generation);
    void itemDone();
    void finish();

    float scaleFactor_;
    Loader loader_;
    std::vector<Item> queue_;
    bool loading_ = false;
    bool decodeOnWorkers_ = false;
    std::size_t total_ = 0, done_ = 0;
    std::uint64_t generation_ = 0;  // a dispose during a load makes late completions void
    std::function<void(double)> onProgress_;
    std::vector<std::pair<std::string, std::string>> pendingAtlases_;

    std::map<std::string, Ref<Texture>> textures_;
    std::map<std::string, Ref<TextureAtlas>> atlases_;
    std::map<std::string, std::vector<std::uint8_t>> bytes_;
    std::map<std::string, std::string> xml_;
    std::vector<const ConcreteTexture*> borrowed_;  // pictures queued from elsewhere: not ours to dispose
};

}  // namespace engine
