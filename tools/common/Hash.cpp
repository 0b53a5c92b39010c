// File hashing and folder listing for the bake cache.
#include "common/Hash.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace bake {

// Folds strings and files into one running value that hex prints, and lists a folder's files in
// sorted order. The order of the add calls affects the result.
Hasher& Hasher::add(std::string_view bytes) {
    for (const char c : bytes) {
        // The cast prevents sign extension of negative chars.
        value_ ^= static_cast<std::uint8_t>(c);
        value_ *= 1099511628211ull;
    }
    // A separator, so that ("ab", "c") and ("a", "bc") differ.
    value_ ^= 0xff;
    value_ *= 1099511628211ull;
    return *this;
}

Hasher& Hasher::addFile(const std::filesystem::path& file, const std::filesystem::path& root) {
    // The relative path with forward slashes keeps the hash independent of where root lies.
    add(file.lexically_relative(root).generic_string());
    std::ifstream in(file, std::ios::binary);
    if (!in) return add("<missing>");
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return add(content);
}

std::string Hasher::hex() const {
    char text[17];
    // Zero-padded to 16 digits plus the terminator: 255 ends in "00ff".
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value_));
    return text;
}

std::vector<std::filesystem::path> filesBelow(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    if (!std::filesystem::is_directory(folder)) return files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (e.is_regular_file()) files.push_back(e.path());
    }
    // Directory iteration order is unspecified.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace bake
