// The player-facing texts of the outfit features (tools, wardrobe, palette, codes), written in simplified
// Chinese like every text of the game, with their English wording for devices in other languages. A
// translation table, once loaded, has the last word.
#pragma once

#include <string>

namespace dressup {

/// The text in the device's language.
std::string outfitText(const std::string& chinese);

}  // namespace dressup
