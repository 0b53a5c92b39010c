// zlib compression for building test inputs: raw deflate streams (zip entries) and gzip bodies (HTTP).
#pragma once

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace testsupport {

enum class DeflateFormat { Raw, Gzip };

/// `plain` compressed whole at `level` (zlib's 0 to 9, or Z_DEFAULT_COMPRESSION).
inline std::string deflated(const std::string& plain, DeflateFormat format,
                            int level = Z_DEFAULT_COMPRESSION) {
    z_stream z{};
    const int windowBits = format == DeflateFormat::Raw ? -15 : 15 + 16;
    if (deflateInit2(&z, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    std::string packed(deflateBound(&z, plain.size()), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) throw std::runtime_error("deflate did not finish");
    return packed;
}

}  // namespace testsupport
