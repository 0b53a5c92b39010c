/*
 * Exercises text layout and drawing through what a field reports: its wrapped lines, effective
 * font size, text bounds and box size, the pixels it leaves in a bitmap, and the live texture
 * counters. Layout checks set text and options, then read the results without drawing. Drawing
 * checks render the field into a transparent bitmap, under a scaling matrix where density matters,
 * and inspect the pixels or counters afterwards. The fixture sets the default font before each
 * test and clears the font cache after it.
 */
#include <algorithm>

#include "RenderFixture.h"
#include "engine/BitmapData.h"
#include "engine/Fonts.h"
#include "engine/TextField.h"

namespace {

using engine::TextField;
using runtime::make;

class Text : public enginetest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        // One test draws Chinese beside Latin, so this font needs glyphs for both; another font
        // would also move the wrap points and sizes expected below.
        engine::Fonts::setDefaultFont("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0);
    }
    void TearDown() override {
        engine::Fonts::clearCache();
        RenderFixture::TearDown();
    }
    // Pixels of the text's colour in a rendered field.
    static int inkPixels(const engine::BitmapData& b) {
        int n = 0;
        // Only alpha is tested, so the bitmap must start out transparent. Alpha 129 and above
        // counts; 128 does not.
        for (auto p : b.pixels()) n += (p >> 24) > 128;
        return n;
    }
};

TEST_F(Text, AutoScaleShrinksUntilTheTextFits) {
    auto field = make<TextField>(100, 30, "A rather long caption", "", 24);
    EXPECT_GT(field->lines().size(), 1u);  // wraps at the full size, and is too tall
    field->setAutoScale(true);
    EXPECT_LT(field->effectiveFontSize(), 24);
    const auto tb = field->textBounds();
    // The text must fit the box less 4 units each way: at most 96 by 26.
    EXPECT_LE(tb.width, 100 - 4);
    EXPECT_LE(tb.height, 30 - 4);
    // The size has to climb back to 24 after having shrunk, not stay at the reduced value.
    field->setBoxSize(100, 40);
    field->setText("Hi");  // short text keeps the full size
    EXPECT_FLOAT_EQ(field->effectiveFontSize(), 24);
}

// A negative leading draws the lines closer together: a two-line caption that the font's own line spacing
// makes too tall for its box (so auto-scale shrinks it) keeps its size, at every density it is shown at.
TEST_F(Text, LeadingLetsTwoLinesKeepTheirSize) {
    float smallestSpaced = 22;
    for (const float density : {1.0f, 2.25f, 3.0f, 0.6f}) {
        SCOPED_TRACE(density);
        auto field = make<TextField>(78, 56, "More games", "", 22);
        field->setAutoScale(true);
        // The cast drops the fraction and the added pixel covers it: 78 * 2.25 = 175.5 gives 176.
        auto b = make<engine::BitmapData>(int(78 * density) + 1, int(56 * density) + 1, true, 0);
        b->draw(*field, engine::Matrix::scaling(density, density));
        // Read after the draw, since the matrix is what tells the field its density.
        smallestSpaced = std::min(smallestSpaced, field->effectiveFontSize());
        field->setLeading(-5);
        // A fresh bitmap, so ink from the first draw cannot satisfy the count below.
        b = make<engine::BitmapData>(b->width(), b->height(), true, 0);
        b->draw(*field, engine::Matrix::scaling(density, density));
        EXPECT_EQ(field->lines(), (std::vector<std::string>{"More", "games"}));
        EXPECT_FLOAT_EQ(field->effectiveFontSize(), 22);
        EXPECT_LE(field->textBounds().height, 56 - 4);
        EXPECT_GT(inkPixels(*b), 0);
    }
    EXPECT_LT(smallestSpaced, 22);  // without the leading, some density shrinks the caption
}

TEST_F(Text, WrapsAtWordsAndBetweenIdeographs) {
    auto field = make<TextField>(120, 200, "alpha beta gamma delta", "", 20);
    for (const auto& line : field->lines()) {
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
    }
    EXPECT_GT(field->lines().size(), 1u);
    // Eight characters of three UTF-8 bytes each, too wide together for the box of 120.
    field->setText(
        "\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C\xE4\xBD\xA0\xE5\xA5\xBD\xE4\xB8\x96\xE7\x95\x8C");
    EXPECT_GT(field->lines().size(), 1u);  // no spaces, yet it wraps
    field->setWordWrap(false);
    EXPECT_EQ(field->lines().size(), 1u);
    field->setText("one\ntwo");
    EXPECT_EQ(field->lines(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(Text, AutoSizeFollowsTheText) {
    auto field = make<TextField>(10, 10, "Some words", "", 20);
    field->setAutoSize(TextField::AutoSize::Both);
    // Called for the layout it brings about, which resizes the box; the returned lines are not
    // needed.
    field->lines();
    EXPECT_GT(field->boxWidth(), 50);
    EXPECT_GT(field->boxHeight(), 20);
    EXPECT_FLOAT_EQ(field->width(), field->boxWidth());
}

TEST_F(Text, ChineseAndLatinRenderInTheirColourWithAlignment) {
    auto field = make<TextField>(100, 40, "\xE4\xB8\xAD\xE6\x96\x87 Ab", "", 20, 0xFF0000, true);
    field->setHAlign("left");
    auto left = make<engine::BitmapData>(100, 40, true, 0);
    left->draw(*field);
    EXPECT_GT(inkPixels(*left), 50);
    std::uint32_t ink = 0;
    int minX = 100, maxX = 0;
    // Only fully opaque pixels are sampled, because the partly covered edges of glyphs would not
    // carry the exact text colour.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if ((left->getPixel32(x, y) >> 24) == 255)
                ink = left->getPixel32(x, y), minX = std::min(minX, x), maxX = std::max(maxX, x);
    EXPECT_EQ(ink, 0xFFFF0000u);
    EXPECT_LT(minX, 10);

    field->setHAlign("right");
    auto right = make<engine::BitmapData>(100, 40, true, 0);
    right->draw(*field);
    int rightMin = 100;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x)
            if ((right->getPixel32(x, y) >> 24) == 255) rightMin = std::min(rightMin, x);
    EXPECT_GT(rightMin, minX + 10);
    EXPECT_THROW(field->setHAlign("middle"), std::invalid_argument);
}

TEST_F(Text, CachedAsATextureUntilTheTextChanges) {
    auto field = make<TextField>(100, 40, "cached", "", 20);
    // The counters cover all live textures, so the checks compare with this starting point.
    const auto before = engine::textureStats();
    auto b = make<engine::BitmapData>(100, 40, true, 0);
    b->draw(*field);
    const auto afterFirst = engine::textureStats();
    EXPECT_EQ(afterFirst.count, before.count + 1);
    b->draw(*field);
    EXPECT_EQ(engine::textureStats().count, afterFirst.count);  // the same texture again
    field->setText("changed");
    b->draw(*field);
    EXPECT_EQ(engine::textureStats().count, afterFirst.count);  // replaced, not added
    field->dispose();
    EXPECT_EQ(engine::textureStats().count, before.count);
}

TEST_F(Text, DrawnAtTheDensityItIsShownAt) {
    auto field = make<TextField>(50, 20, "x", "", 10);
    auto b = make<engine::BitmapData>(200, 80, true, 0);
    const auto before = engine::textureStats();
    b->draw(*field, engine::Matrix::scaling(4, 4));
    // 50 by 20 units at 4 pixels a unit make 200 by 80 pixels of 4 bytes, 64000 in all.
    EXPECT_EQ(engine::textureStats().bytes - before.bytes, std::size_t(200 * 80 * 4));  // 4 pixels a unit
}

}  // namespace
