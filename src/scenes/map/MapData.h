// The world map's data: the names its embedded assets go by (kept here, in one place), the level list with
// each level's introduction text, and the placement file of the buildings. UI thread only.
#pragma once

#include <string>
#include <vector>

namespace dressup {

namespace mapassets {

/// The level list the asset bake generates from the level folders, in map order:
/// [{"game": "dress", "res": GUID, "intro": TEXT, ...}, ...].
inline constexpr const char* LEVEL_LIST = "levels.json";
/// The building places, one `"name", x, y` a line.
inline constexpr const char* PLACEMENT = "placement.txt";
/// The map's ambient music.
inline constexpr const char* MUSIC = "map";
/// Played through the resource manager on every building selection.
inline constexpr const char* CLICK_SOUND = "assets/menu_button_click.mp3";
/// The cloud atlas: textures "cloud1".. and their shadows "shadow1"..
inline constexpr const char* CLOUD_ATLAS = "cloud";
inline constexpr const char* CLOUD_ATLAS_XML = "cloud.xml";

/// A name the bubble registers an asset under, and the embedded asset it is made of.
struct BubbleAsset {
    const char* name;
    const char* embedded;
};
/// The bubble's six assets. The opening effect's description is registered as "effect.xml" although the
/// bake embeds it under its atlas's name; the atlas still finds its picture through its imagePath.
inline constexpr BubbleAsset BUBBLE_ASSETS[] = {
    {"bubbleEffect", "bubbleEffect"}, {"effect.xml", "bubbleEffect.xml"},
    {"bubbleUI", "bubbleUI"},         {"bubbleUI.xml", "bubbleUI.xml"},
    {"blinkButton", "blinkButton"},   {"blinkButton.xml", "blinkButton.xml"},
};

}  // namespace mapassets

/// One level of the map: its kind ("dress") and its folder, an upper-case 8-4-4-4-12 GUID.
struct MapLevel {
    std::string game;
    std::string res;
    std::string intro;
};

/// The levels of the embedded level list, in map order. Records whose folder name is not such a GUID are
/// left out (a console line names them), so no level opens a path outside its own folder; a missing or
/// unreadable list gives none (logged).
std::vector<MapLevel> readMapLevels();
/// The same, from the list's JSON text.
std::vector<MapLevel> parseMapLevels(const std::string& json);
/// Whether a folder name is an upper-case GUID of 8-4-4-4-12 hexadecimal digits.
bool isLevelFolderName(const std::string& name);

/// One building place: the fields of a placement line, the name without its quotes. Coordinates count from
/// the map's bottom-left corner, y upwards; a missing or unreadable coordinate is 0.
struct Placement {
    std::string name;
    float x = 0;
    float y = 0;
};

/// The places of a placement text: lines trimmed, empty lines and lines starting with "#" skipped.
std::vector<Placement> parsePlacement(const std::string& text);
/// The places of the embedded placement file (none, logged, when it is missing).
std::vector<Placement> readPlacement();
/// A coordinate written as text: a decimal number, blanks allowed around it; 0 (logged) when unreadable.
float placementNumber(const std::string& text);

}  // namespace dressup
