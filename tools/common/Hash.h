// Content hashes that decide whether a baked output is still up to date.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace bake {

/// 64-bit FNV-1a, fed piece by piece.
class Hasher {
public:
    Hasher& add(std::string_view bytes);
    /// The file's path relative to `root` and its content; a missing file counts as a distinct value.
    Hasher& addFile(const std::filesystem::path& file, const std::filesystem::path& root);
    std::string hex() const;

private:
    std::uint64_t value_ = 14695981039346656037ull;
};

/// Every regular file below `folder` (recursively), sorted; nothing when the folder does not exist.
std::vector<std::filesystem::path> filesBelow(const std::filesystem::path& folder);

}  // namespace bake
