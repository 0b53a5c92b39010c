// Zip archives read from memory (bundles, the main module, level files). Entries keep archive order and
// their names exactly as stored: a name is a key, never a path on disk, and nothing is ever extracted to
// disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace runtime {

using Bytes = std::vector<std::uint8_t>;

struct ZipEntry {
    std::string name;
    Bytes bytes;  ///< uncompressed content; empty for folder entries
};

/// An open archive over an in-memory copy of its bytes. Not thread-safe; one thread at a time may use it
/// (a worker may open and read it, then hand it to the UI thread).
class ZipArchive {
public:
    /// Largest uncompressed entry accepted; bigger ones (or archives claiming them) fail to read.
    static constexpr std::uint64_t MAX_ENTRY_BYTES = 256ull << 20;
    /// Largest sum of uncompressed entries that readAll accepts unless given a smaller one.
    static constexpr std::uint64_t MAX_TOTAL_BYTES = 1ull << 30;

    /// Opens the archive held in `bytes` (copied). Returns null and sets `error` when it is not a readable
    /// zip.
    static std::unique_ptr<ZipArchive> open(Bytes bytes, std::string& error);
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    /// Number of entries, in archive order.
    std::size_t size() const { return names_.size(); }
    const std::string& name(std::size_t index) const { return names_.at(index); }
    const std::vector<std::string>& names() const { return names_; }
    /// Uncompressed bytes of one entry; nullopt and `error` set when it is corrupt, encrypted or too large.
    std::optional<Bytes> read(std::size_t index, std::string& error);
    /// Every entry with its bytes, in archive order; nullopt and `error` set at the first entry that fails.
    /// An archive whose entries declare more than `maxTotal` uncompressed bytes in all is refused before
    /// anything is inflated (and an entry inflating past its declared size fails as it is read).
    std::optional<std::vector<ZipEntry>> readAll(std::string& error,
                                                 std::uint64_t maxTotal = MAX_TOTAL_BYTES);

private:
    struct Handle;
    explicit ZipArchive(std::unique_ptr<Handle> handle, std::vector<std::string> names);
    std::unique_ptr<Handle> handle_;
    std::vector<std::string> names_;
};

}  // namespace runtime
