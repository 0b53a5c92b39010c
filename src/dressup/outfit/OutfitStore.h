// Where outfits are kept between visits and runs: the local store "outfits" (written atomically on every
// change, with a version field) holds, per level folder, the outfit worn when the level was last left and
// the player's saved outfits; a saved outfit's thumbnail is a PNG beside it in the storage folder
// ("outfits/LEVEL/slotN.png"). Levels without a folder name keep nothing. UI thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dressup/outfit/Outfit.h"

namespace dressup {

class OutfitStore {
public:
    static constexpr const char* STORE = "outfits";
    /// The store layout's version, written with every flush.
    static constexpr int VERSION = 1;
    /// Saved outfits per level.
    static constexpr int SLOTS = 6;

    /// The outfit worn when the level was last left; nothing when none was kept or it cannot be read
    /// (logged).
    static std::optional<Outfit> kept(const std::string& level);
    static void keep(const std::string& level, const Outfit& outfit);
    /// Forgets the kept outfit (the player pressed reset).
    static void forget(const std::string& level);

    /// A saved outfit of a slot 0 .. SLOTS - 1; nothing when the slot is empty or its outfit cannot be read
    /// (logged).
    static std::optional<Outfit> saved(const std::string& level, int slot);
    /// Whether the slot holds an outfit, readable or not (one a newer version saved, one that was spoilt):
    /// such a slot is not free to save into.
    static bool holds(const std::string& level, int slot);
    /// Saves an outfit and its thumbnail (PNG bytes; none: no thumbnail). False when the store or the
    /// picture could not be written (logged); the slot then keeps what it held.
    static bool save(const std::string& level, int slot, const Outfit& outfit,
                     const std::vector<std::uint8_t>& thumbnailPng);
    static void remove(const std::string& level, int slot);
    /// The storage-relative path of a slot's thumbnail.
    static std::string thumbnailPath(const std::string& level, int slot);
};

}  // namespace dressup
