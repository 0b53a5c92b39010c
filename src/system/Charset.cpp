/*
 * Turns bytes in a named character set into UTF-8 text. Two spellings of UTF-8 are checked by
 * hand, sequence by sequence, and other names go to iconv through a short-lived Converter. Both
 * paths write U+FFFD for a byte they cannot use and resume at the next one, while an unknown name
 * makes decodeText throw.
 */
#include "system/Charset.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

#include "system/TextUtil.h"

namespace dressup {
namespace {

const char REPLACEMENT[] = "\xEF\xBF\xBD";

bool isUtf8Name(const std::string& charset) {
    std::string name = text::toLower(charset);
    return name == "utf-8" || name == "utf8";
}

// Length of the valid UTF-8 sequence starting at bytes[i], or 0 when it is not one (overlong forms,
// surrogates and code points above U+10FFFF are invalid).
std::size_t validSequenceLength(std::span<const std::uint8_t> bytes, std::size_t i) {
    std::uint8_t lead = bytes[i];
    if (lead < 0x80) return 1;
    std::size_t length;
    // Four leads narrow the range of the second byte, which rules out overlong forms (E0, F0),
    // surrogates (ED) and values above U+10FFFF (F4). E0 80 80 fails because 80 is below A0.
    std::uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the trailing bytes are read; a sequence cut off by the end counts as
    // invalid.
    if (i + length > bytes.size()) return 0;
    if (bytes[i + 1] < low || bytes[i + 1] > high) return 0;
    for (std::size_t k = 2; k < length; ++k)
        if (bytes[i + k] < 0x80 || bytes[i + k] > 0xBF) return 0;
    return length;
}

std::string repairUtf8(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t length = validSequenceLength(bytes, i);
        if (length == 0) {
            out += REPLACEMENT;
            // Only one byte is skipped, so E2 82 41 gives two U+FFFD and then "A".
            ++i;
        } else {
            out.append(reinterpret_cast<const char*>(bytes.data() + i), length);
            i += length;
        }
    }
    return out;
}

// Owns one iconv descriptor; a copy would close it twice. convert needs valid() to hold, which
// decodeText checks first.
class Converter {
public:
    explicit Converter(const std::string& charset) : cd_(iconv_open("UTF-8", charset.c_str())) {}
    ~Converter() {
        if (valid()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    std::string convert(std::span<const std::uint8_t> bytes) {
        std::string out;
        char* in = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
        std::size_t inLeft = bytes.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            std::size_t result = iconv(cd_, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            if (result != static_cast<std::size_t>(-1)) break;
            // A full buffer is no error: iconv has already moved in and inLeft past what it used.
            if (errno == E2BIG) continue;
            // An invalid or truncated sequence: mark it and go on after its first byte.
            out += REPLACEMENT;
            ++in;
            --inLeft;
            // Returns the descriptor to its initial shift state, so that the broken sequence does
            // not affect what follows.
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

private:
    iconv_t cd_;
};

}  // namespace

bool isSupportedCharset(const std::string& charset) {
    return isUtf8Name(charset) || Converter(charset).valid();
}

std::string decodeText(std::span<const std::uint8_t> bytes, const std::string& charset) {
    if (isUtf8Name(charset)) return repairUtf8(bytes);
    Converter converter(charset);
    if (!converter.valid()) throw std::invalid_argument("unsupported character set: " + charset);
    return converter.convert(bytes);
}

}  // namespace dressup
