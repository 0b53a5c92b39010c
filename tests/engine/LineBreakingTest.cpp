// Line breaking by the common rules for Chinese text, with Latin text wrapped at words. Widths are measured
// by a fixed-pitch stand-in for the font: a Chinese character or full-width mark 10, anything else (a broken
// sequence too) 5.
#include <gtest/gtest.h>

#include "engine/LineBreaking.h"

namespace {

float measure(const std::string& s) {
    float width = 0;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t expected = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        // A broken sequence measures as one narrow character, as far as its continuation bytes go.
        std::size_t length = 1;
        while (length < expected && i + length < s.size() &&
               (static_cast<unsigned char>(s[i + length]) & 0xC0) == 0x80)
            ++length;
        width += length == 3 ? 10 : 5;
        i += length;
    }
    return width;
}

struct Case {
    const char* text;
    float width;
    std::vector<std::string> lines;
};

TEST(LineBreaking, ChinesePunctuationLatinWordsAndLoneLastCharacters) {
    const std::vector<Case> cases = {
        // Chinese breaks between any two characters.
        {"一二三四五六", 30, {"一二三", "四五六"}},
        // A comma never starts a line: the character before it goes down with it.
        {"一二三，四五六", 30, {"一二", "三，四", "五六"}},
        {"阳光海滩等着你，快帮她", 70, {"阳光海滩等着", "你，快帮她"}},
        // Nor does any closing mark, and a run of them stays together.
        {"好的。」对吧？！", 40, {"好的。」", "对吧？！"}},
        {"一二三、四", 30, {"一二", "三、四"}},
        // An opening mark never ends a line: it goes down with what it opens.
        {"一二三「四五」", 40, {"一二三", "「四五」"}},
        {"一二（三）", 30, {"一二", "（三）"}},
        // A lone "！" does not get a line of its own, nor does its character stay alone.
        {"快帮她换上吧！", 60, {"快帮她换", "上吧！"}},
        // A single character left on the last line takes one from the line above.
        {"上下拖动改变层级", 70, {"上下拖动改变", "层级"}},
        {"一二三四", 30, {"一二", "三四"}},
        // ... but not when the line above would be left with one character, or when nothing needs it.
        {"一二三", 20, {"一二", "三"}},
        {"一二三四五六", 60, {"一二三四五六"}},
        // Latin text wraps at spaces, with punctuation kept in its word.
        {"Drag clothes onto her, then tap Show!", 100, {"Drag clothes onto", "her, then tap Show!"}},
        {"Supercalifragilistic word", 40, {"Supercalifragilistic", "word"}},
        {"Tap to wear it", 50, {"Tap to", "wear it"}},
        // A lone last word takes the word before it, with its space.
        {"Drag a row left to take it off", 140, {"Drag a row left to take", "it off"}},
        {"Back to map", 40, {"Back to", "map"}},
        // A mark after a space stays with the word before it and is never lost at a break.
        {"Tap Show !", 30, {"Tap", "Show !"}},
        // Mixed: a Latin word is one piece, a Chinese comma after it follows the Chinese rule.
        {"点Show拍照，再保存", 40, {"点Show拍", "照，再", "保存"}},
        {"", 30, {""}},
        // An indentation kept on the first line, but never as a line of its own.
        {"  Tap it", 40, {"  Tap it"}},
        {"  Hello world", 25, {"Hello", "world"}},
        // Broken UTF-8 (a character cut short, a stray byte) is kept byte for byte and never takes the space
        // or the letter after it: the line still breaks there.
        {"ab\xe4\xbd cd", 25, {"ab\xe4\xbd", "cd"}},
        {"\xe4 \xff\x80 x", 10, {"\xe4", "\xff\x80", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(engine::wrapLines(c.text, c.width, measure), c.lines);
    }
}

std::vector<std::string> marks(const std::u32string& codes) {
    std::vector<std::string> out;
    for (char32_t mark : codes)
        out.push_back({static_cast<char>(0xE0 | (mark >> 12)), static_cast<char>(0x80 | ((mark >> 6) & 0x3F)),
                       static_cast<char>(0x80 | (mark & 0x3F))});
    return out;
}

TEST(LineBreaking, AtEveryWidthNoLineStartsClosedOrEndsOpenAndNothingIsLost) {
    const std::vector<std::string> closing = marks(U"，。！？、；：」』）"), opening = marks(U"「『（");
    for (const std::string text : {"王宫的舞会即将开始，快帮她打扮成最美丽的「公主」吧！（真的。）好吗？",
                                   "把「Show」拖到她身上，再点保存！好：就这样；"}) {
        for (float width = 20; width <= 200; width += 10) {
            SCOPED_TRACE(text + " at " + std::to_string(width));
            const auto lines = engine::wrapLines(text, width, measure);
            std::string rejoined;
            for (const std::string& line : lines) {
                rejoined += line;
                ASSERT_FALSE(line.empty());
                for (const std::string& mark : closing) EXPECT_FALSE(line.starts_with(mark)) << line;
                for (const std::string& mark : opening) EXPECT_FALSE(line.ends_with(mark)) << line;
                if (measure(line) > width) {
                    EXPECT_EQ(engine::lineBreakUnits(line).size(), 1u) << line;
                }
            }
            EXPECT_EQ(rejoined, text) << "nothing lost or added";
            if (lines.size() >= 2) {
                EXPECT_GT(measure(lines.back()), 10) << "a lone last character";
            }
        }
    }
}

}  // namespace
