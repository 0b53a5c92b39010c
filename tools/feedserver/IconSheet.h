// The development server's sheet of game icons: 256 x 256 tiles, four a row, each a rounded tile in its own
// colour with a white glyph (a star, a heart, a flower, ...), so the more-games window looks like the real
// one.
#pragma once

#include <cstdint>
#include <vector>

namespace feedserver {

constexpr int ICON_TILE = 256;
constexpr int ICON_TILES_PER_ROW = 4;

/// The colour of tile i (0xRRGGBB); the tile shows it plainly at (128, 60), so tests can tell tiles apart.
std::uint32_t tileColor(int index);

/// Opaque 0xAARRGGBB pixels of a sheet holding `tiles` icons (at least one), row by row.
struct IconSheet {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};
IconSheet drawIconSheet(int tiles);

}  // namespace feedserver
