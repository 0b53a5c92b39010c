// MPEG-1 Layer III bytes of silence for sound tests: 128 kbit/s, 44.1 kHz frames with an empty payload.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace testsupport {

/// One frame lasts 1152 / 44100 s (about 26.1 ms).
inline constexpr double MP3_FRAME_MS = 1152.0 * 1000.0 / 44100.0;

inline std::shared_ptr<const std::vector<std::uint8_t>> silentMp3(int frames, bool id3Tag = false) {
    std::vector<std::uint8_t> bytes;
    if (id3Tag) {
        const std::uint8_t tag[] = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 20};
        bytes.insert(bytes.end(), std::begin(tag), std::end(tag));
        bytes.resize(bytes.size() + 20, 0xFF);  // tag payload that looks like sync bytes must be skipped
    }
    for (int i = 0; i < frames; ++i) {
        const std::size_t at = bytes.size();
        bytes.resize(at + 417, 0);
        bytes[at] = 0xFF;
        bytes[at + 1] = 0xFB;
        bytes[at + 2] = 0x90;
        bytes[at + 3] = 0x00;
    }
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

}  // namespace testsupport
