// Zip reading over libzip's in-memory source.
#include "runtime/Zip.h"

#include <zip.h>

#include <algorithm>

namespace runtime {

struct ZipArchive::Handle {
    Bytes bytes;  // the archive; libzip reads from it in place, so it lives as long as the archive
    zip_t* zip = nullptr;
    ~Handle() {
        if (zip) zip_discard(zip);
    }
};

ZipArchive::ZipArchive(std::unique_ptr<Handle> handle, std::vector<std::string> names)
    : handle_(std::move(handle)), names_(std::move(names)) {}

ZipArchive::~ZipArchive() = default;

std::unique_ptr<ZipArchive> ZipArchive::open(Bytes bytes, std::string& error) {
    auto handle = std::make_unique<Handle>();
    handle->bytes = std::move(bytes);
    if (handle->bytes.empty()) {
        error = "empty archive";
        return nullptr;
    }
    zip_error_t zerr;
    zip_error_init(&zerr);
    zip_source_t* source = zip_source_buffer_create(handle->bytes.data(), handle->bytes.size(), 0, &zerr);
    if (!source) {
        error = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        return nullptr;
    }
    // No strict consistency check: it refuses what common packers write (data descriptors, local extra
    // fields that differ from the central ones). Real damage still fails: the directory must lie within
    // the archive, each entry's data is found through its own local header, and reading an entry to its
    // end checks its CRC and its size.
    handle->zip = zip_open_from_source(source, ZIP_RDONLY, &zerr);
    if (!handle->zip) {
        error = zip_error_strerror(&zerr);
        zip_error_fini(&zerr);
        zip_source_free(source);
        return nullptr;
    }
    zip_error_fini(&zerr);

    const zip_int64_t count = zip_get_num_entries(handle->zip, 0);
    std::vector<std::string> names;
    names.reserve(count > 0 ? static_cast<std::size_t>(count) : 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // Raw names: no code-page guessing, so a name reads back exactly as the packer wrote it.
        const char* name = zip_get_name(handle->zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!name) {
            error = "unreadable entry name at index " + std::to_string(i);
            return nullptr;
        }
        names.emplace_back(name);
    }
    return std::unique_ptr<ZipArchive>(new ZipArchive(std::move(handle), std::move(names)));
}

std::optional<Bytes> ZipArchive::read(std::size_t index, std::string& error) {
    const auto at = static_cast<zip_uint64_t>(index);
    if (index >= names_.size()) {
        error = "no entry at index " + std::to_string(index);
        return std::nullopt;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(handle_->zip, at, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) {
        error = names_[index] + ": " + zip_strerror(handle_->zip);
        return std::nullopt;
    }
    if (st.size > MAX_ENTRY_BYTES) {
        error = names_[index] + ": entry too large (" + std::to_string(st.size) + " bytes)";
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(handle_->zip, at, 0);
    if (!file) {
        error = names_[index] + ": " + zip_strerror(handle_->zip);
        return std::nullopt;
    }
    Bytes out(static_cast<std::size_t>(st.size));
    zip_int64_t got = out.empty() ? 0 : zip_fread(file, out.data(), out.size());
    // One byte more than declared would mean the directory lies about the size; libzip checks the CRC
    // when the end of the data is reached, so reading to the end also catches corrupt content.
    std::uint8_t extra;
    zip_int64_t more = got >= 0 ? zip_fread(file, &extra, 1) : -1;
    std::string fileError = zip_error_strerror(zip_file_get_error(file));
    zip_fclose(file);
    if (got < 0 || more < 0) {
        error = names_[index] + ": " + fileError;
        return std::nullopt;
    }
    if (static_cast<zip_uint64_t>(got) != st.size || more != 0) {
        error = names_[index] + ": size does not match the directory";
        return std::nullopt;
    }
    return out;
}

std::optional<std::vector<ZipEntry>> ZipArchive::readAll(std::string& error, std::uint64_t maxTotal) {
    // The sizes the directory declares, summed first: read() holds every entry to its declared size.
    std::uint64_t declared = 0;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(handle_->zip, static_cast<zip_uint64_t>(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_SIZE)) {
            error = names_[i] + ": " + zip_strerror(handle_->zip);
            return std::nullopt;
        }
        declared += std::min<std::uint64_t>(st.size, MAX_TOTAL_BYTES + 1);
        if (declared > maxTotal) {
            error = "archive too large when uncompressed (more than " + std::to_string(maxTotal) + " bytes)";
            return std::nullopt;
        }
    }
    std::vector<ZipEntry> entries;
    entries.reserve(names_.size());
    for (std::size_t i = 0; i < names_.size(); ++i) {
        auto bytes = read(i, error);
        if (!bytes) return std::nullopt;
        entries.push_back({names_[i], std::move(*bytes)});
    }
    return entries;
}

}  // namespace runtime
