// The recolour palette: the item's own colours (entry 0) and swatches that tint an item while keeping its
// shading, as a colour matrix on the item's layer.
#pragma once

#include <array>
#include <cstdint>

#include "engine/filters/ColorMatrixFilter.h"

namespace dressup {

class Palette {
public:
    /// Entries, the item's own colours included.
    static constexpr int SIZE = 11;
    /// The swatch colours (RGB) of entries 1 .. SIZE - 1, as the palette strip shows them.
    static constexpr std::array<std::uint32_t, SIZE - 1> SWATCHES = {
        0xED3A7B,  // rose
        0xFF8A80,  // coral
        0xFFB74D,  // apricot
        0xFFE066,  // lemon
        0x7ED9C3,  // mint
        0x66BB6A,  // leaf
        0x7FB8F0,  // sky
        0x5C6BC0,  // indigo
        0xB39DDB,  // lilac
        0x4A3B47,  // ink
    };

    /// The swatch colour shown for an entry (entry 0: white, standing for the item's own colours).
    static std::uint32_t swatch(int entry);
    /// The colour matrix of an entry: the identity for 0, otherwise the layer's brightness carried by the
    /// swatch colour, so light parts take the swatch and outlines stay dark.
    static engine::ColorMatrixFilter::Matrix20 matrix(int entry);
};

}  // namespace dressup
