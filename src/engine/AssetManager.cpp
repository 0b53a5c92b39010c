/*
 * Gathers named assets in a queue and turns them into textures, atlases, XML texts or raw bytes
 * that are then looked up by name. loadQueue() passes each item to process(), after loader_ has
 * fetched the bytes of those that have a path, and itemDone() counts it, at once or after a
 * worker's decode. The last count runs finish(), which builds the atlases, since they need their
 * textures first. Callbacks carry the generation they began in; dispose() raises it, so late
 * results are dropped. Textures enqueued ready-made stay their giver's: dispose() forgets them
 * without disposing them.
 */
#include "engine/AssetManager.h"

#include <algorithm>
#include <memory>
#include <pugixml.hpp>
#include <stdexcept>

#include "runtime/AssetVariants.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/ImageCodec.h"
#include "runtime/WorkerPool.h"

namespace engine {
namespace {

bool isPicture(const std::vector<std::uint8_t>& b) {
    return runtime::sniffImageFormat(b) != runtime::ImageFormat::Unknown;
}

// A picture decoded on a worker: the bytes travel there and back instead of being copied.
struct PictureDecode {
    std::vector<std::uint8_t> bytes;
    runtime::ImageResult result;
};

// Judges by content, not by file name: after an optional UTF-8 mark and white space the first byte
// must be '<'. Empty or blank data is not XML.
bool looksLikeXml(const std::vector<std::uint8_t>& b) {
    std::size_t i = b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF ? 3 : 0;  // UTF-8 mark
    while (i < b.size() && (b[i] == ' ' || b[i] == '\t' || b[i] == '\r' || b[i] == '\n')) ++i;
    return i < b.size() && b[i] == '<';
}

}  // namespace

// The default loader reads at once and calls done before it returns, so a whole queue may be
// finished inside loadQueue().
AssetManager::AssetManager(float scaleFactor)
    : scaleFactor_(scaleFactor), loader_([](const std::string& path, LoadDone done) {
          runtime::ReadResult r = runtime::Files::readApp(path);
          if (r.ok())
              done(std::move(r.bytes));
          else
              done(std::nullopt);
      }) {}

AssetManager::~AssetManager() {
    dispose();
}

// "ui/hero.big.png" gives "hero.big": only the last extension goes. A name whose only dot comes
// first, such as ".data", is kept whole.
std::string AssetManager::assetName(const std::string& path) {
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

void AssetManager::enqueueBytes(const std::string& name, std::vector<std::uint8_t> bytes) {
    queue_.push_back({name, {}, std::move(bytes), nullptr, std::nullopt, nullptr});
}
void AssetManager::enqueueBitmap(const std::string& name, Ref<BitmapData> bitmap) {
    if (!bitmap) throw std::invalid_argument("AssetManager::enqueueBitmap: null bitmap");
    queue_.push_back({name, {}, {}, std::move(bitmap), std::nullopt, nullptr});
}
void AssetManager::enqueueXml(const std::string& name, std::string xml) {
    queue_.push_back({name, {}, {}, nullptr, std::move(xml), nullptr});
}
void AssetManager::enqueueTexture(const std::string& name, Ref<Texture> texture) {
    if (!texture) throw std::invalid_argument("AssetManager::enqueueTexture: null texture");
    queue_.push_back({name, {}, {}, nullptr, std::nullopt, std::move(texture)});
}
void AssetManager::enqueueFile(const std::string& path) {
    queue_.push_back({assetName(path), path, {}, nullptr, std::nullopt, nullptr});
}

void AssetManager::loadQueue(std::function<void(double)> onProgress) {
    if (loading_) throw std::logic_error("AssetManager: a queue is loading already");
    loading_ = true;
    onProgress_ = std::move(onProgress);
    // The queue is emptied before any callback runs, so what a listener enqueues meanwhile waits
    // for the next loadQueue().
    std::vector<Item> items = std::move(queue_);
    queue_.clear();
    // The total must stand before the first item is processed: items can finish inside the loop,
    // and itemDone() would otherwise take an early one for the last.
    total_ = items.size();
    done_ = 0;
    // Held here and in the callbacks, so the manager outlives its last outside reference until the
    // work is over.
    Ref<AssetManager> keep(this);
    if (onProgress_) onProgress_(0);
    const std::uint64_t generation = generation_;
    for (auto& item : items) {
        if (generation != generation_) return;  // disposed by a progress listener
        if (item.path.empty()) {
            // A false result means that a worker has the picture and its completion will call
            // itemDone(); counting here as well would finish the load too early.
            if (process(item, generation)) itemDone();
            continue;
        }
        // Shared, because a loader may call back after this loop and its items are gone.
        auto shared = std::make_shared<Item>(std::move(item));
        loader_(shared->path,
                [this, keep, shared, generation](std::optional<std::vector<std::uint8_t>> bytes) {
                    if (generation != generation_) return;
                    if (!bytes) {
                        runtime::console("ASSETS: cannot load " + shared->path);
                        // A file that fails still counts, or finish() would never run.
                        itemDone();
                        return;
                    }
                    shared->bytes = std::move(*bytes);
                    if (process(*shared, generation)) itemDone();
                });
    }
    // An empty queue has no item to trigger finish(), so the listener gets its 1.0 from here.
    if (total_ == 0) finish();
}

bool AssetManager::process(Item& item, std::uint64_t generation) {
    if (item.texture) {
        // The root is noted, not the texture, because dispose() compares roots.
        borrowed_.push_back(item.texture->root());
        addTexture(item.name, std::move(item.texture));
        return true;
    }
    if (item.bitmap) {
        addTexture(item.name, Texture::fromBitmapData(item.bitmap, scaleFactor_));
        return true;
    }
    if (!item.xml && looksLikeXml(item.bytes)) item.xml = std::string(item.bytes.begin(), item.bytes.end());
    if (item.xml) {
        pugi::xml_document doc;
        // The atlas's picture may come later in the queue, so atlas XML waits for finish(). Other
        // XML, and text that does not parse, is kept as it is.
        if (doc.load_string(item.xml->c_str()) && doc.child("TextureAtlas"))
            pendingAtlases_.emplace_back(item.name, std::move(*item.xml));
        else
            xml_[item.name] = std::move(*item.xml);
        return true;
    }
    if (isPicture(item.bytes) && !decodeOnWorkers_) {
        if (auto t = Texture::fromEncodedBytes(std::move(item.bytes), scaleFactor_))
            addTexture(item.name, t);
        else
            runtime::console("ASSETS: cannot decode the picture " + item.name);
        return true;
    }
    if (isPicture(item.bytes)) {
        // Both callbacks share the job: the first fills in the result, the second reads it. The
        // name is copied because the item may be gone by then.
        auto job = std::make_shared<PictureDecode>();
        job->bytes = std::move(item.bytes);
        runtime::workers().submit(
            [job] { job->result = runtime::decodeImage(job->bytes); },
            [this, keep = Ref<AssetManager>(this), job, name = item.name, generation] {
                // After dispose() the result must neither add a texture nor count towards a newer
                // load.
                if (generation != generation_) return;
                if (!job->result.ok()) {
                    runtime::console("ASSETS: cannot decode the picture " + name + ": " + job->result.error);
                } else if (auto t = Texture::fromDecodedImage(std::move(job->bytes),
                                                              std::move(job->result.image), scaleFactor_)) {
                    addTexture(name, t);
                }
                itemDone();
            });
        return false;
    }
    bytes_[item.name] = std::move(item.bytes);
    return true;
}

void AssetManager::itemDone() {
    ++done_;
    if (done_ < total_) {
        // 1 is kept for the end, when the atlases are made too.
        if (onProgress_) onProgress_(static_cast<double>(done_) / static_cast<double>(total_ + 1));
        return;
    }
    finish();
}

void AssetManager::finish() {
    for (auto& [name, xml] : pendingAtlases_) {
        pugi::xml_document doc;
        doc.load_string(xml.c_str());
        // An imagePath of "ui/hero.png" looks for the texture "hero". If there is none, the
        // atlas's own name is tried, with a trailing ".xml" cut off.
        const std::string image = assetName(doc.child("TextureAtlas").attribute("imagePath").as_string());
        std::string owner = image;
        if (!textures_.count(owner))
            owner = name.size() > 4 && name.ends_with(".xml") ? name.substr(0, name.size() - 4) : name;
        auto it = textures_.find(owner);
        if (it == textures_.end()) {
            runtime::console("ASSETS: no texture \"" + image + "\" for the atlas " + name);
            // Without its picture the atlas text stays available through getXml().
            xml_[name] = std::move(xml);
            continue;
        }
        addTextureAtlas(owner, runtime::make<TextureAtlas>(it->second, xml));
        // Erased but not disposed, since the atlas goes on using the texture.
        textures_.erase(owner);  // its regions stand for it now
    }
    pendingAtlases_.clear();
    loading_ = false;
    // The listener is moved out and loading_ cleared before the call, so the listener may start
    // the next queue from inside it.
    auto onProgress = std::move(onProgress_);
    onProgress_ = nullptr;
    if (onProgress) onProgress(1.0);
}

Ref<Texture> AssetManager::getTexture(const std::string& name) const {
    // A twin in any atlas wins over the plain picture, so each candidate is looked for everywhere first.
    for (const std::string& candidate : runtime::AssetVariants::candidates(name)) {
        if (auto it = textures_.find(candidate); it != textures_.end()) return it->second;
        for (auto& [atlasName, atlas] : atlases_)
            if (auto t = atlas->getTexture(candidate)) return t;
    }
    return nullptr;
}

std::vector<std::string> AssetManager::getTextureNames(const std::string& prefix) const {
    std::vector<std::string> names;
    // The map is sorted, so names sharing the prefix lie side by side and the loop can stop at the
    // first that differs.
    for (auto it = textures_.lower_bound(prefix); it != textures_.end() && it->first.starts_with(prefix);
         ++it)
        if (it->first.find('@') == std::string::npos) names.push_back(it->first);
    for (auto& [atlasName, atlas] : atlases_)
        for (auto& n : atlas->getNames(prefix)) names.push_back(n);
    std::sort(names.begin(), names.end());
    // unique() drops only neighbours, hence the sort before it; a name found in several atlases is
    // listed once.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// The order is alphabetical, so "walk_10" comes before "walk_2"; numbered frames need leading
// zeros. Each name goes through getTexture(), which may answer with a variant.
std::vector<Ref<Texture>> AssetManager::getTextures(const std::string& prefix) const {
    std::vector<Ref<Texture>> out;
    for (auto& n : getTextureNames(prefix)) out.push_back(getTexture(n));
    return out;
}

Ref<TextureAtlas> AssetManager::getTextureAtlas(const std::string& name) const {
    auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : it->second;
}

// The pointer looks into the stored entry and must not be kept past dispose().
const std::vector<std::uint8_t>* AssetManager::getByteArray(const std::string& name) const {
    auto it = bytes_.find(name);
    return it == bytes_.end() ? nullptr : &it->second;
}

const std::string* AssetManager::getXml(const std::string& name) const {
    auto it = xml_.find(name);
    return it == xml_.end() ? nullptr : &it->second;
}

void AssetManager::addTexture(const std::string& name, Ref<Texture> texture) {
    if (!texture) return;
    // Adding the same texture again under its name must not dispose it, hence the comparison.
    if (auto it = textures_.find(name); it != textures_.end() && it->second != texture) {
        runtime::console("ASSETS: the texture " + name + " replaces one of the same name");
        it->second->dispose();
    }
    texture->setName(name);
    textures_[name] = std::move(texture);
}

void AssetManager::addTextureAtlas(const std::string& name, Ref<TextureAtlas> atlas) {
    if (!atlas) return;
    if (auto it = atlases_.find(name); it != atlases_.end() && it->second != atlas) it->second->dispose();
    atlases_[name] = std::move(atlas);
}

void AssetManager::dispose() {
    // Raised first, so that loads and decodes still under way find a different number and drop
    // their results.
    ++generation_;
    // Comparing roots also spares an atlas or a region that lies on a borrowed texture.
    auto owned = [this](Texture* t) {
        return std::find(borrowed_.begin(), borrowed_.end(), t->root()) == borrowed_.end();
    };
    for (auto& [name, t] : textures_)
        if (owned(t.get())) t->dispose();
    for (auto& [name, a] : atlases_)
        if (owned(a->texture())) a->dispose();
    borrowed_.clear();
    textures_.clear();
    atlases_.clear();
    bytes_.clear();
    xml_.clear();
    queue_.clear();
    pendingAtlases_.clear();
    // A new queue may be loaded straight after this, even if the old one never finished.
    loading_ = false;
    onProgress_ = nullptr;
}

}  // namespace engine
