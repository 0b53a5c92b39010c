// Text entries of PNG files (iTXt chunks: a Latin-1 keyword and a UTF-8 text), such as the title and the
// program that made a saved picture, which album and file viewers show.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace runtime {

using PngTexts = std::vector<std::pair<std::string, std::string>>;

/// The PNG with the entries added right after its header chunk, uncompressed. Returns the bytes unchanged
/// when they are not a PNG or there are no entries. Keywords are cut to PNG's 79 characters.
std::vector<std::uint8_t> withPngTexts(std::span<const std::uint8_t> png, const PngTexts& texts);

/// The iTXt entries of a PNG, in file order (compressed ones are left out).
PngTexts readPngTexts(std::span<const std::uint8_t> png);

}  // namespace runtime
