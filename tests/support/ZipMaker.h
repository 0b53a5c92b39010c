// Builds zip archives in memory for test fixtures, with libzip (the same library the tools pack with).
#pragma once

#include <zip.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

struct ZipItem {
    std::string name;  ///< a name ending in "/" with no content becomes a folder entry
    std::string content;
    bool deflate = true;
};

// Returns the finished archive as bytes and throws std::runtime_error when a libzip step checked
// here fails.
inline std::vector<std::uint8_t> makeZip(const std::vector<ZipItem>& items) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!buffer) throw std::runtime_error("zip buffer");
    // Takes a reference of our own: the opened archive owns the first one and zip_close releases
    // it, so without this the buffer would be freed before its bytes are read back.
    zip_source_keep(buffer);
    zip_t* z = zip_open_from_source(buffer, ZIP_TRUNCATE, &err);
    if (!z) throw std::runtime_error("zip open");
    for (const auto& item : items) {
        zip_int64_t index;
        if (!item.name.empty() && item.name.back() == '/' && item.content.empty()) {
            index = zip_dir_add(z, item.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The 0 means libzip neither copies nor frees the content. It reads the string only in
            // zip_close, so the items must stay unchanged until then.
            zip_source_t* s = zip_source_buffer(z, item.content.data(), item.content.size(), 0);
            index = zip_file_add(z, item.name.c_str(), s, ZIP_FL_ENC_UTF_8);
            // zip_file_add takes over the source only when it succeeds.
            if (index < 0) zip_source_free(s);
        }
        if (index < 0) throw std::runtime_error("zip add " + item.name + ": " + zip_strerror(z));
        zip_set_file_compression(z, static_cast<zip_uint64_t>(index),
                                 item.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    }
    // Compression and writing into the buffer happen here.
    if (zip_close(z) != 0) throw std::runtime_error("zip close");
    std::vector<std::uint8_t> out;
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    out.resize(static_cast<std::size_t>(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    // Drops the reference kept above.
    zip_source_free(buffer);
    return out;
}

}  // namespace testsupport
