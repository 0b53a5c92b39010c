// The level catalogue: the JSON document "_g" of a level bundle that lists the item categories in tab order
// with their items, where the avatar stands, where the head mask sits and which two items are worn from the
// start. Reading it never fails loudly: every problem is written to the console with the category index, the
// item index and the key it concerns, and the reading reports how far the game screen may go with it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Texture.h"
#include "runtime/Zip.h"

namespace dressup {

/// One item of a category: its worn picture (also its inventory thumbnail), its icon and their places.
struct ItemRecord {
    /// Texture name of the worn picture; carries the slot key.
    std::string name;
    /// Texture name of the icon in the item list.
    std::string menu;
    /// Top-left of the icon in the item list (integer parts of the catalogue's numbers).
    int mx = 0, my = 0;
    /// Top-left of the worn picture in the avatar's coordinates.
    float x = 0, y = 0;
};

struct CategoryRecord {
    std::vector<ItemRecord> data;
    /// Drop line of the item list: how far above its top edge an icon's top edge must be let go.
    int threshold = 0;
    /// Tab picture: a texture name followed by ".png"; any other text gives a tab without an icon.
    std::string icon;
};

/// Where an item stands in the catalogue.
struct ItemPosition {
    int category = 0;
    int item = 0;
    friend bool operator==(const ItemPosition&, const ItemPosition&) = default;
};

/// The game screen's reading steps, in the order it carries them out.
enum class ReadingStep {
    Parse = 1,        ///< the text is parsed (the catalogue counts as read from here on)
    KeepGame,         ///< the category array becomes the game's catalogue
    PlaceAvatar,      ///< the avatar moves to "avatar"
    KeepHeadmask,     ///< the head-mask record is kept for the face modes
    DressDefaults,    ///< the two default items are dressed as fixed
    BuildTabs,        ///< the tabs are built and category 0 is shown
    PlaceBackground,  ///< the background goes into the background layer
};

/// Slot key of an item name: "cat" plus the two digits of the first "cat", two digits, "_" in the name
/// ("top_cat02_7" gives "cat02"); nothing when the name has no such place.
std::optional<std::string> slotKey(const std::string& name);

class Catalogue {
public:
    static constexpr const char* DEFAULT_FIRST = "cat02_01";
    static constexpr const char* DEFAULT_SECOND = "cat01_01";

    /// Parses catalogue bytes (UTF-8, a leading byte-order mark skipped). Never throws: problems are
    /// written to the console ("CATALOGUE: ...") and shorten lastStep.
    static Catalogue read(const runtime::Bytes& bytes);

    /// The categories in tab order (index = category index).
    std::vector<CategoryRecord> game;
    /// The avatar's place as written ("x" before the screen's scale factor is applied).
    engine::Point avatar;
    /// The head mask's top-left in pixels of the hero texture; nothing when the catalogue gives none.
    std::optional<engine::Point> headmask;
    /// The two default items ("defaultc" dressed first); the built-in names when absent, empty or null.
    std::string defaultc = DEFAULT_FIRST;
    std::string defaulth = DEFAULT_SECOND;
    /// Pairs of slot keys that are never worn together ("exclusive", optional): dressing one of a pair takes
    /// the other off, or puts it back to its default item when its slot is fixed.
    std::vector<std::pair<std::string, std::string>> exclusive;
    /// The last reading step the catalogue allows; the steps after it are skipped.
    ReadingStep lastStep = ReadingStep::Parse;

    /// Whether the reading goes as far as this step.
    bool allows(ReadingStep step) const { return step <= lastStep; }
    /// The first item with that name (categories in order, then items in order), or nothing.
    std::optional<ItemPosition> findItem(const std::string& name) const;
    /// The item at a place, or null when the place is outside the catalogue.
    const ItemRecord* item(int category, int index) const;
    /// The category at an index, or null.
    const CategoryRecord* category(int index) const;

    /// Writes a console line for every texture the catalogue names ("name", "menu", "icon" less ".png",
    /// and the body "hero") that `exists` does not know. Returns how many were missing.
    int reportMissingTextures(const std::function<bool(const std::string&)>& exists) const;
};

/// The texture of an item's card picture, where its level has one: the item without the hand that holds
/// it, which the worn-items column shows instead of the worn picture.
inline std::string cardTexture(const std::string& item) {
    return "card_" + item;
}

/// Whether the resource manager holds a texture of that name (a level bundle's atlas entry).
bool levelTextureExists(const std::string& name);
/// The registered texture of that name (counted as a visit), or null when there is none. Level textures
/// are registered by their bundle, so asking for them never starts a load.
runtime::Ref<engine::Texture> levelTexture(const std::string& name);

}  // namespace dressup
