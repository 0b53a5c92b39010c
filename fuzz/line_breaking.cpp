// Line breaking of arbitrary bytes (any UTF-8, broken sequences included). The first byte is the line's
// width in characters; every character measures one. Breaking may drop the spaces and tabs at a break but
// nothing else, keeps every line within the width unless it holds a single piece, and never cuts a
// well-formed character in two.
#include <string>

#include "FuzzSupport.h"
#include "engine/LineBreaking.h"

namespace {

bool isLead(unsigned char c) {
    return (c & 0xC0) != 0x80;
}

float characters(const std::string& text) {
    float n = 0;
    for (unsigned char c : text) n += isLead(c) ? 1 : 0;
    return n;
}

std::string withoutSpaces(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

bool wellFormedUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzsupport::initOnce();
    if (size == 0) return 0;
    const float width = static_cast<float>(data[0] % 40);
    const std::string paragraph = fuzzsupport::textOf(data + 1, size - 1);
    const auto lines = engine::wrapLines(paragraph, width, characters);
    std::string all;
    for (const std::string& line : lines) {
        all += line;
        if (characters(line) > width && engine::lineBreakUnits(line).size() > 1 &&
            engine::lineBreakUnits(withoutSpaces(line)).size() > 1)
            __builtin_trap();  // a line too long that could have been broken
        if (wellFormedUtf8(paragraph) && !wellFormedUtf8(line)) __builtin_trap();  // a character cut in two
    }
    if (withoutSpaces(all) != withoutSpaces(paragraph)) __builtin_trap();  // text lost or added
    std::string units;
    for (const std::string& unit : engine::lineBreakUnits(paragraph)) units += unit;
    if (units != paragraph) __builtin_trap();
    return 0;
}
