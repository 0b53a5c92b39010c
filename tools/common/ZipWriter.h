// Writing zip bundles with libzip: members in the order added, already-compressed formats stored, the rest
// deflated, fixed time stamps so that the same content gives the same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace bake {

/// True for member names whose content is already compressed (.png, .webp, .jpg, .jpeg, .mp3), which are
/// stored.
bool isStoredMember(const std::string& name);

class ZipWriter {
public:
    /// Adds a member; its compression follows isStoredMember. A name added twice throws std::runtime_error.
    void add(const std::string& name, std::vector<std::uint8_t> bytes);
    void add(const std::string& name, const std::string& text);

    /// Writes the archive to `file` (through a temporary file renamed over it). Throws std::runtime_error
    /// with libzip's message on failure.
    void write(const std::filesystem::path& file) const;

    /// The archive's bytes (for bundles compiled into the program and for tests).
    std::vector<std::uint8_t> bytes() const;

private:
    struct Member {
        std::string name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Member> members_;
};

/// One member of an archive as read back: its name, bytes, and whether it was stored uncompressed.
struct ZipMember {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool stored = false;
};

/// Reads every member of an archive in archive order. Throws std::runtime_error naming the file on failure.
std::vector<ZipMember> readZip(const std::filesystem::path& file);
std::vector<ZipMember> readZip(std::span<const std::uint8_t> bytes);

}  // namespace bake
