// The entry's two preload animations, compiled into the program. The build generates their definition from
// assets/preload with the asset baker (cmake/PreloadSources.cmake says where it comes from in a cross build).
// Each is a zip: animation.json ({"name", "fps", "frames", "width", "height"}), frames.xml and frames.png (an
// atlas of the frames NAME_0001 ..., trimmed, each with its frame).
#pragma once

#include <cstdint>
#include <span>

namespace runtime {

/// The zip bytes of the animation for the device language "zh-CN" (chinese) or for every other language;
/// empty when no such animation was drawn. The bytes live as long as the program. Thread-safe.
std::span<const std::uint8_t> preloadAnimation(bool chinese);

}  // namespace runtime
