// Outfits in the local store.
#include "dressup/outfit/OutfitStore.h"

#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/SharedObject.h"

namespace dressup {

namespace {

// The prefixes keep the two kinds of entry apart in the one store: a level "park" uses "kept/park"
// and "saved/park/0" to "saved/park/5".
std::string keptKey(const std::string& level) {
    return "kept/" + level;
}

std::string savedKey(const std::string& level, int slot) {
    return "saved/" + level + "/" + std::to_string(slot);
}

bool validSlot(int slot) {
    return slot >= 0 && slot < OutfitStore::SLOTS;
}

// Text that does not parse is logged but stays in the store, so holds still reports such a slot as
// taken while saved gives nothing.
std::optional<Outfit> read(const std::string& key) {
    runtime::Ref<runtime::SharedObject> store = runtime::SharedObject::getLocal(OutfitStore::STORE);
    if (!store->has(key)) return std::nullopt;
    std::string why;
    std::optional<Outfit> outfit = Outfit::fromJson(store->getString(key), &why);
    if (!outfit) runtime::console("OUTFIT: " + key + " cannot be read (" + why + "); left out");
    return outfit;
}

// An empty optional removes the key; otherwise the outfit's JSON is stored under it. Either way
// the layout version is set and the store flushed, and the result is true only when the flush
// reports no error.
bool write(const std::string& key, const std::optional<Outfit>& outfit) {
    runtime::Ref<runtime::SharedObject> store = runtime::SharedObject::getLocal(OutfitStore::STORE);
    if (outfit)
        store->set(key, outfit->toJson());
    else
        store->remove(key);
    store->set("version", OutfitStore::VERSION);
    return store->flush() == runtime::FileError::None;
}

}  // namespace

std::optional<Outfit> OutfitStore::kept(const std::string& level) {
    if (level.empty()) return std::nullopt;
    return read(keptKey(level));
}

void OutfitStore::keep(const std::string& level, const Outfit& outfit) {
    if (level.empty()) return;
    write(keptKey(level), outfit);
}

void OutfitStore::forget(const std::string& level) {
    if (level.empty()) return;
    write(keptKey(level), std::nullopt);
}

std::optional<Outfit> OutfitStore::saved(const std::string& level, int slot) {
    if (level.empty() || !validSlot(slot)) return std::nullopt;
    return read(savedKey(level, slot));
}

bool OutfitStore::holds(const std::string& level, int slot) {
    if (level.empty() || !validSlot(slot)) return false;
    return runtime::SharedObject::getLocal(STORE)->has(savedKey(level, slot));
}

// Both save and remove take the path from here, so a slot's picture is written and deleted under
// the same name.
std::string OutfitStore::thumbnailPath(const std::string& level, int slot) {
    return "outfits/" + level + "/slot" + std::to_string(slot) + ".png";
}

bool OutfitStore::save(const std::string& level, int slot, const Outfit& outfit,
                       const std::vector<std::uint8_t>& thumbnailPng) {
    if (level.empty() || !validSlot(slot)) return false;
    if (!thumbnailPng.empty()) {
        // The picture is written before the store entry, so when it fails the function returns
        // with the slot's outfit entry untouched. Without PNG bytes this step is skipped and just
        // the outfit is stored.
        const runtime::FileError error =
            runtime::Files::writeStorageAtomic(thumbnailPath(level, slot), thumbnailPng);
        if (error != runtime::FileError::None) {
            runtime::console("OUTFIT: the thumbnail of slot " + std::to_string(slot) +
                             " could not be written");
            return false;
        }
    }
    return write(savedKey(level, slot), outfit);
}

void OutfitStore::remove(const std::string& level, int slot) {
    if (level.empty() || !validSlot(slot)) return;
    // The entry goes first; the picture is then deleted only if its path resolves and the file
    // exists, so a slot saved without a thumbnail can be removed too.
    write(savedKey(level, slot), std::nullopt);
    if (auto picture = runtime::Files::storagePath(thumbnailPath(level, slot)))
        if (runtime::Files::exists(*picture)) runtime::Files::remove(*picture);
}

}  // namespace dressup
