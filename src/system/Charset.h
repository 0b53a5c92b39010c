// Decoding of text bytes into UTF-8. UTF-8 input is checked and repaired (each invalid byte becomes
// U+FFFD); every other character set the C library's iconv knows ("gb2312", "utf-16le", ...) is converted
// through it, again with U+FFFD for bytes it cannot convert.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace dressup {

/// Whether text in this character set (case-insensitive name) can be decoded.
bool isSupportedCharset(const std::string& charset);
/// The bytes as UTF-8 text; never fails for a supported character set. Throws std::invalid_argument for
/// an unsupported one.
std::string decodeText(std::span<const std::uint8_t> bytes, const std::string& charset);

}  // namespace dressup
