// The joypad's pictures: the regions "cross", "circle" and "dot" of the joypad atlas that the main module
// carries (the embedded assets "joypad" and "joypad.xml"). Each region is copied once into a transparent
// picture of its own, so the pictures draw without their neighbours' pixels and are shared by every joypad.
// UI thread only.
#pragma once

#include <string>

#include "engine/Texture.h"

namespace dressup {

class JoypadArt {
public:
    JoypadArt() = delete;

    /// The picture of a region; loads the atlas on first use. Throws std::runtime_error naming what is
    /// missing when the atlas is not available or has no such region.
    static engine::Ref<engine::Texture> texture(const std::string& region);
    /// Forgets the pictures (tests that change the atlas).
    static void reset();
};

}  // namespace dressup
