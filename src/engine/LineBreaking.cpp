#include "engine/LineBreaking.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace engine {
namespace {

enum class Kind { Space, Word, Ideograph, Closing, Opening };

constexpr std::u32string_view CLOSING = U"，。！？、；：」』）》〉】〕〗〞’”…‥・·%,.!?;:)]}";
constexpr std::u32string_view OPENING = U"「『（《〈【〔〖〝‘“([{";

constexpr std::uint32_t REPLACEMENT = 0xFFFD;

/// The character at byte i and its length in bytes. A sequence cut short ends at the first byte that does
/// not continue it, which starts the next character: a broken character never swallows the space or the
/// letter after it. A broken sequence or a stray byte reads as one replacement character.
std::uint32_t decode(const std::string& text, std::size_t i, std::size_t& length) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t expected = c < 0x80         ? 1
                                 : (c >> 5) == 6  ? 2
                                 : (c >> 4) == 14 ? 3
                                 : (c >> 3) == 30 ? 4
                                                  : 0;
    length = 1;
    if (expected == 0) return REPLACEMENT;
    std::uint32_t cp = expected == 1 ? c : c & (0xFF >> (expected + 1));
    for (; length < expected && i + length < text.size(); ++length) {
        const auto next = static_cast<unsigned char>(text[i + length]);
        if ((next & 0xC0) != 0x80) break;
        cp = cp << 6 | (next & 0x3F);
    }
    return length == expected ? cp : REPLACEMENT;
}

bool isIdeograph(std::uint32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
           (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF) ||
           (cp >= 0x20000 && cp <= 0x2FFFF);
}

Kind kindOf(std::uint32_t cp, Kind previous) {
    if (cp == ' ' || cp == '\t') return Kind::Space;
    const bool wide =
        isIdeograph(cp) || cp == 0x2026 || cp == 0x2018 || cp == 0x2019 || cp == 0x201C || cp == 0x201D;
    // Latin punctuation inside or after a word belongs to the word; after Chinese it follows the Chinese
    // rules.
    if (!wide && previous == Kind::Word) return Kind::Word;
    if (CLOSING.find(static_cast<char32_t>(cp)) != std::u32string_view::npos) return Kind::Closing;
    if (OPENING.find(static_cast<char32_t>(cp)) != std::u32string_view::npos) return Kind::Opening;
    return isIdeograph(cp) ? Kind::Ideograph : Kind::Word;
}

bool isSpaceUnit(const std::string& unit) {
    return !unit.empty() && unit.find_first_not_of(" \t") == std::string::npos;
}

std::string joined(const std::vector<std::string>& units) {
    std::string line;
    for (const std::string& unit : units) line += unit;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.pop_back();
    return line;
}

}  // namespace

std::vector<std::string> lineBreakUnits(const std::string& paragraph) {
    std::vector<std::string> units;
    std::string opening;  // opening marks waiting for the unit they open
    Kind last = Kind::Space;
    for (std::size_t i = 0, length = 1; i < paragraph.size(); i += length) {
        const std::uint32_t cp = decode(paragraph, i, length);
        const Kind kind = kindOf(cp, last);
        const std::string piece = paragraph.substr(i, length);
        if (kind == Kind::Opening) {
            opening += piece;
        } else if (kind == Kind::Closing && !units.empty() && opening.empty()) {
            // A mark after a space ("Show !") keeps the space and the word before it: the line breaks
            // before the word, never before the mark.
            if (isSpaceUnit(units.back()) && units.size() >= 2) {
                const std::string space = std::move(units.back());
                units.pop_back();
                units.back() += space;
            }
            units.back() += piece;
        } else if (!opening.empty()) {
            units.push_back(opening + piece);
            opening.clear();
        } else if (units.empty() || kind == Kind::Ideograph || kind == Kind::Closing || kind != last) {
            units.push_back(piece);
        } else {
            units.back() += piece;
        }
        last = kind == Kind::Closing || kind == Kind::Opening ? Kind::Ideograph : kind;
    }
    if (!opening.empty()) units.push_back(opening);
    return units;
}

std::vector<std::string> wrapLines(const std::string& paragraph, float maxWidth,
                                   const std::function<float(const std::string&)>& measure) {
    std::vector<std::vector<std::string>> lines;
    std::vector<std::string> line;
    for (const std::string& unit : lineBreakUnits(paragraph)) {
        const bool space = isSpaceUnit(unit);
        if (line.empty() && space && !lines.empty()) continue;  // wrapped lines start at a word
        std::vector<std::string> longer = line;
        longer.push_back(unit);
        if (line.empty() || measure(joined(longer)) <= maxWidth) {
            line = std::move(longer);
            continue;
        }
        // Spaces alone (a paragraph's indentation before a word too wide for it) make no line of their own.
        if (!std::all_of(line.begin(), line.end(), isSpaceUnit)) lines.push_back(std::move(line));
        line.clear();
        if (!space) line.push_back(unit);
    }
    lines.push_back(std::move(line));

    // A last line of one character or one word takes the last piece of the line above, with the spaces
    // between them, when both still fit and the line above keeps two pieces or more.
    if (lines.size() >= 2) {
        auto& tail = lines.back();
        auto& above = lines[lines.size() - 2];
        while (!tail.empty() && isSpaceUnit(tail.back())) tail.pop_back();
        std::vector<std::string> gap;
        while (!above.empty() && isSpaceUnit(above.back())) {
            gap.insert(gap.begin(), above.back());
            above.pop_back();
        }
        const auto pieces = std::count_if(above.begin(), above.end(),
                                          [](const std::string& unit) { return !isSpaceUnit(unit); });
        if (tail.size() == 1 && pieces >= 3) {
            std::vector<std::string> moved{above.back()};
            moved.insert(moved.end(), gap.begin(), gap.end());
            moved.push_back(tail[0]);
            if (measure(joined(moved)) <= maxWidth) {
                above.pop_back();
                tail = std::move(moved);
            }
        }
    }
    std::vector<std::string> out;
    for (const auto& units : lines) out.push_back(joined(units));
    return out;
}

}  // namespace engine
