/*
 * Adds text entries to PNG bytes and reads them back by walking the chunk layout directly, without
 * decoding the picture. Both directions check the signature first and treat anything else as
 * having no texts. Lengths are big-endian and exclude the 12 bytes a chunk spends on its length,
 * type and checksum, which is why 12 recurs in the offsets.
 */
#include "runtime/PngText.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace runtime {

namespace {

constexpr std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool isPng(std::span<const std::uint8_t> png) {
    return png.size() >= 8 + 12 && std::equal(SIGNATURE, SIGNATURE + 8, png.begin());
}

std::uint32_t readBig(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void writeBig(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

std::vector<std::uint8_t> withPngTexts(std::span<const std::uint8_t> png, const PngTexts& texts) {
    std::vector<std::uint8_t> out(png.begin(), png.end());
    if (!isPng(png) || texts.empty()) return out;
    // Signature, then the first chunk's 12 fixed bytes and its data: a 13-byte header gives 8 + 12
    // + 13 = 33, where the new chunks go.
    const std::size_t afterHeader = 8 + 12 + readBig(png.data() + 8);
    if (afterHeader > png.size()) return out;
    std::vector<std::uint8_t> chunks;
    for (const auto& [keyword, text] : texts) {
        std::vector<std::uint8_t> body{'i', 'T', 'X', 't'};
        const std::string key = keyword.substr(0, 79);
        body.insert(body.end(), key.begin(), key.end());
        // Separator, not compressed, method 0, no language tag, no translated keyword.
        for (std::uint8_t b : {0, 0, 0, 0, 0}) body.push_back(b);
        body.insert(body.end(), text.begin(), text.end());
        // The length excludes the 4 type bytes, while the checksum below covers them: "Title" with
        // "Cat" counts 5 + 5 + 3 = 13.
        writeBig(chunks, static_cast<std::uint32_t>(body.size() - 4));
        chunks.insert(chunks.end(), body.begin(), body.end());
        writeBig(chunks, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
    }
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(afterHeader), chunks.begin(), chunks.end());
    return out;
}

PngTexts readPngTexts(std::span<const std::uint8_t> png) {
    PngTexts texts;
    if (!isPng(png)) return texts;
    for (std::size_t at = 8; at + 12 <= png.size();) {
        const std::size_t length = readBig(png.data() + at);
        // The loop condition keeps this subtraction from wrapping; a chunk claiming more than
        // remains ends the walk, and entries found so far are returned.
        if (length > png.size() - at - 12) break;
        const std::uint8_t* type = png.data() + at + 4;
        const std::uint8_t* data = type + 4;
        if (std::memcmp(type, "iTXt", 4) == 0) {
            const auto* end = data + length;
            const auto* keyEnd = std::find(data, end, 0);
            // keyword NUL, compression flag, method, language NUL, translated keyword NUL, text
            if (keyEnd + 3 <= end && keyEnd[1] == 0) {
                const auto* language = std::find(keyEnd + 3, end, 0);
                const auto* translated = language == end ? end : std::find(language + 1, end, 0);
                // A missing NUL leaves `translated` at the end and skips the entry; an empty text
                // after the last NUL is still kept.
                if (translated != end)
                    texts.emplace_back(std::string(data, keyEnd), std::string(translated + 1, end));
            }
        }
        at += 12 + length;
    }
    return texts;
}

}  // namespace runtime
