// Baking one level from its source folder (level.json, items/, icons/, tabs/, bg.svg, idea.svg, headmask.svg)
// and the heroine's picture into the level bundle and the level's other files. qdrpack and assetbake share
// it.
#pragma once

#include "common/Catalogue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace bake {

/// Pixel size per display unit of level pictures.
inline constexpr double kLevelScale = 1.6;
/// The generated item-list icon card, in pixels.
inline constexpr int kIconCardSize = 120;

struct LevelOptions {
    std::filesystem::path hero;  ///< the heroine's picture (hero.svg)
    bool withFiles = true;       ///< bg.svg, idea.svg and headmask.svg are required
    unsigned threads = 2;
};

/// The texture a card picture (cards/ITEM.svg: the item without the hand that holds it) becomes: what the
/// item's generated icon and its row in the worn-items column show instead of the worn picture.
inline std::string cardTexture(const std::string& item) {
    return "card_" + item;
}

struct LevelOutput {
    std::string guid;
    std::string theme;
    std::string intro;
    nlohmann::json catalogue;           ///< as written into "_g"
    std::vector<std::string> textures;  ///< every region name of the bundle's atlases
    std::vector<std::uint8_t> bundle;   ///< work.qdr; empty when a source could not be read at all
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;  ///< bg.jpg, idea.png, headmask.png
    std::vector<Problem> problems;  ///< everything wrong, each with its file or catalogue place
};

/// Bakes the level in `dir`. Problems do not stop the bake where the bundle can still be made (so that
/// deliberately broken bundles can be written); the caller decides whether problems are fatal.
LevelOutput bakeLevel(const std::filesystem::path& dir, const LevelOptions& options);

/// True for an upper-case 8-4-4-4-12 hexadecimal GUID.
bool isLevelGuid(const std::string& text);

}  // namespace bake
