// The pieces of the application folder that assetbake makes besides the levels: the GUI bundle, the main
// module, the sounds and the preload animations.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace bake {

/// assets/res.zip from assets/gui (gui_lumo.json, pictures/, atlas.json). Throws std::runtime_error listing
/// every broken reference of the description (node path and name) or the unreadable source.
std::vector<std::uint8_t> bakeGuiBundle(const std::filesystem::path& guiDir, unsigned threads);

/// The level list and intro texts that the main module carries, one record per level in map order.
struct LevelEntry {
    std::string guid;
    std::string intro;
    std::string theme;
};

/// main.dmod from assets/main, assets/standalone, the rendered sounds (name -> MP3) and the level list.
std::vector<std::uint8_t> bakeMainModule(
    const std::filesystem::path& assetsDir,
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& sounds,
    const std::vector<LevelEntry>& levels, unsigned threads);

/// A preload animation folder as a small zip (frames atlas + animation.json); empty when it has no frames.
std::vector<std::uint8_t> bakePreloadAnimation(const std::filesystem::path& folder, unsigned threads);

/// C++ source defining runtime::preloadAnimation() over the two zips.
std::string preloadSource(const std::vector<std::uint8_t>& chinese,
                          const std::vector<std::uint8_t>& international);

/// One score file rendered to MP3.
std::vector<std::uint8_t> bakeSound(const std::filesystem::path& score);

}  // namespace bake
