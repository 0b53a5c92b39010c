// A folder of pictures made ready for one atlas: animation frames (NAME_0001.svg ...) trimmed and given their
// canvas as frame, all other pictures as drawn.
#pragma once

#include "common/AtlasPacker.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace bake {

/// For "NAME_0001" gives "NAME"; nothing for names that are not animation frames.
std::optional<std::string> animationOf(const std::string& textureName);

/// Texture name of a picture file: the stem, less a ".jpg" that only selects the JPEG format.
std::string textureName(const std::filesystem::path& file);

/// Rasterises the SVG files (in parallel) into pack inputs. Throws std::runtime_error naming the file for
/// an unreadable source, and for frames of one animation drawn at different canvas sizes.
std::vector<PackInput> atlasInputs(const std::vector<std::filesystem::path>& files, unsigned threads);

/// The .svg files directly in `folder`, sorted; nothing when it does not exist.
std::vector<std::filesystem::path> svgFilesIn(const std::filesystem::path& folder);

}  // namespace bake
