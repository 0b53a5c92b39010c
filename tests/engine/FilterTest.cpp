#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "engine/BitmapData.h"
#include "engine/Juggler.h"
#include "engine/Quad.h"
#include "engine/RenderFixture.h"
#include "engine/TweenEngine.h"
#include "engine/filters/BlurFilter.h"
#include "engine/filters/ColorMatrixFilter.h"
#include "engine/filters/FragmentFilter.h"
#include "engine/filters/MosaicFilter.h"
#include "engine/filters/PixelMaskDisplayObject.h"

namespace {

using namespace engine;
using runtime::make;

class FilterTest : public enginetest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        root = make<Sprite>();
    }
    void TearDown() override {
        juggler().purge();
        root.reset();
        RenderFixture::TearDown();
    }
    // Draws the root onto a black screen; returns the draw calls.
    int draw() {
        clearScreen(0x000000);
        Painter painter(renderer_);
        painter.begin({});
        root->render(painter);
        painter.end();
        return painter.drawCalls();
    }
    // A width x height picture whose colour changes with every pixel column and row.
    static Ref<Image> gradient(int width, int height) {
        auto bitmap = make<BitmapData>(width, height, false);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                bitmap->setPixel32(x, y,
                                   0xFF000000u | std::uint32_t(x * 255 / width) << 16 |
                                       std::uint32_t(y * 255 / height) << 8);
        auto image = make<Image>(Texture::fromBitmapData(bitmap));
        image->setSmoothing(false);
        return image;
    }
    Ref<Sprite> root;
};

TEST_F(FilterTest, GreyscaleMatrixGreysAndKeepsAlpha) {
    const std::uint32_t grey = ColorMatrixFilter::transform(ColorMatrixFilter::GREYSCALE, 0x80FF0000u);
    EXPECT_EQ(grey, 0x804F4F4Fu);  // 0.3086 * 255 = 78.7 in every channel, alpha unchanged
    EXPECT_EQ(ColorMatrixFilter::transform(ColorMatrixFilter::IDENTITY, 0x12345678u), 0x12345678u);
    // The offset column is in 0..255.
    ColorMatrixFilter::Matrix20 brighter = ColorMatrixFilter::IDENTITY;
    brighter[4] = 100;
    EXPECT_EQ(ColorMatrixFilter::transform(brighter, 0xFFC80000u), 0xFFFF0000u);

    auto button = make<Sprite>();
    auto face = make<Quad>(40, 20, 0x00FF00);
    button->addChild(face);
    button->setPosition(10, 10);
    button->setFilter(make<ColorMatrixFilter>(ColorMatrixFilter::GREYSCALE));
    root->addChild(button);
    draw();
    EXPECT_EQ(screenPixel(20, 20), 0xFF9B9B9Bu);  // 0.6094 * 255 = 155
    EXPECT_EQ(screenPixel(60, 20), 0xFF000000u);  // nothing spills out of the object
}

TEST_F(FilterTest, FilteredObjectRendersOffscreenOnlyWhenItChanges) {
    auto filter = make<ColorMatrixFilter>(ColorMatrixFilter::GREYSCALE);
    auto button = make<Sprite>();
    auto face = make<Quad>(40, 20, 0xFF0000);
    button->addChild(face);
    button->setFilter(filter);
    root->addChild(button);
    root->addChild(make<Quad>(5, 5, 0x0000FF));

    const int first = draw();
    EXPECT_EQ(filter->offscreenRenders(), 1);
    EXPECT_EQ(first, 3);  // the offscreen quad, the cached picture, the blue quad
    EXPECT_EQ(draw(), 2);
    EXPECT_EQ(draw(), 2);
    EXPECT_EQ(filter->offscreenRenders(), 1);

    button->setPosition(30, 30);  // moving it does not change its own picture
    draw();
    EXPECT_EQ(filter->offscreenRenders(), 1);
    face->setColor(0x00FF00);  // a change in its subtree does
    draw();
    EXPECT_EQ(filter->offscreenRenders(), 2);
    EXPECT_EQ(screenPixel(40, 40), 0xFF9B9B9Bu);
    button->setScale(2);  // so does drawing it at another scale
    draw();
    EXPECT_EQ(filter->offscreenRenders(), 3);

    button->setFilter(nullptr);
    draw();
    EXPECT_EQ(screenPixel(40, 40), 0xFF00FF00u);
}

TEST_F(FilterTest, MosaicIsBlockyAtTwelveAndUnchangedAtATenth) {
    auto sprite = make<Sprite>();
    sprite->addChild(gradient(96, 48));
    root->addChild(sprite);
    draw();
    std::vector<std::uint32_t> plain;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 96; ++x) plain.push_back(screenPixel(x, y));

    auto mosaic = make<MosaicFilter>(0.1f);
    sprite->setFilter(mosaic);
    draw();
    int differing = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 96; ++x) differing += screenPixel(x, y) != plain[std::size_t(y * 96 + x)];
    EXPECT_EQ(differing, 0);

    mosaic->setBlockSize(12);
    draw();
    std::set<std::uint32_t> blockColours;
    for (int by = 0; by < 4; ++by)
        for (int bx = 0; bx < 8; ++bx) {
            const std::uint32_t c = screenPixel(bx * 12, by * 12);
            blockColours.insert(c);
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 12; ++x)
                    ASSERT_EQ(screenPixel(bx * 12 + x, by * 12 + y), c) << "block " << bx << "," << by;
        }
    EXPECT_EQ(blockColours.size(), 32u);  // every block shows its own part of the picture
}

TEST_F(FilterTest, MosaicBlockSizeTweens) {
    auto sprite = make<Sprite>();
    sprite->addChild(gradient(48, 24));
    auto mosaic = make<MosaicFilter>(0.1f);
    sprite->setFilter(mosaic);
    root->addChild(sprite);
    TweenEngine::to(mosaic, 0.3, {{"blockSize", 12}}, {.ease = transitions::linear});
    for (int i = 0; i < 9; ++i) juggler().advanceTime(1.0 / 60);
    EXPECT_NEAR(mosaic->blockSize(), 0.1 + 11.9 * 0.5, 1e-3);
    draw();
    EXPECT_EQ(screenPixel(0, 0), screenPixel(5, 5));
    for (int i = 0; i < 9; ++i) juggler().advanceTime(1.0 / 60);
    EXPECT_FLOAT_EQ(mosaic->blockSize(), 12);
    EXPECT_THROW(Tween(mosaic, 1).animate("size", 1), std::invalid_argument);
}

TEST_F(FilterTest, PixelMaskHidesWhatLiesUnderTransparentMaskPixels) {
    auto masked = make<PixelMaskDisplayObject>();
    masked->addChild(make<Quad>(100, 50, 0xFFFFFF));
    // The mask: opaque on the left 40 columns, half transparent up to 60, transparent after that.
    auto maskBitmap = make<BitmapData>(100, 50, true, 0);
    maskBitmap->fillRect({0, 0, 40, 50}, 0xFF000000u);
    maskBitmap->fillRect({40, 0, 20, 50}, 0x80000000u);
    masked->setMask(make<Image>(Texture::fromBitmapData(maskBitmap)));
    root->addChild(masked);
    draw();
    EXPECT_EQ(screenPixel(10, 10), 0xFFFFFFFFu);
    EXPECT_NEAR(int(screenPixel(50, 10) & 0xFF), 128, 2);
    EXPECT_EQ(screenPixel(80, 10), 0xFF000000u);

    masked->setMask(masked->mask(), true);  // inverted
    draw();
    EXPECT_EQ(screenPixel(10, 10), 0xFF000000u);
    EXPECT_EQ(screenPixel(80, 10), 0xFFFFFFFFu);
    masked->setMask(nullptr);
    draw();
    EXPECT_EQ(screenPixel(10, 10), 0xFFFFFFFFu);
}

TEST_F(FilterTest, BlurSpreadsBeyondTheBounds) {
    auto dot = make<Sprite>();
    dot->addChild(make<Quad>(20, 20, 0xFFFFFF));
    dot->setPosition(50, 40);
    dot->setFilter(make<BlurFilter>(6, 6));
    root->addChild(dot);
    draw();
    const std::uint32_t centre = screenPixel(60, 50) & 0xFF, edge = screenPixel(50, 50) & 0xFF,
                        outside = screenPixel(47, 50) & 0xFF, far = screenPixel(30, 50) & 0xFF;
    EXPECT_GT(centre, 240u);
    EXPECT_GT(edge, 80u);
    EXPECT_LT(edge, 180u);
    EXPECT_GT(outside, 10u);
    EXPECT_LT(outside, edge);
    EXPECT_EQ(far, 0u);
}

TEST(BoxBlurTest, TwentyFiveByTwentyFiveInOnePass) {
    // Black on the left half, white on the right: one pass of a 25-pixel box ramps linearly across the edge.
    auto bitmap = make<BitmapData>(100, 30, false, 0xFF000000u);
    bitmap->fillRect({50, 0, 50, 30}, 0xFFFFFFFFu);
    bitmap->setPixel32(10, 15, 0xFFFFFFFFu);  // a lone dot fades to 1/625 of its brightness
    bitmap->applyBoxBlur(25, 25);
    struct Case {
        int x;
        int expected;
    };
    for (const Case& c :
         {Case{30, 0}, Case{37, 0}, Case{38, 10}, Case{50, 133}, Case{55, 184}, Case{62, 255}, Case{90, 255}})
        EXPECT_NEAR(int(bitmap->getPixel(c.x, 15) & 0xFF), c.expected, 1) << "x " << c.x;
    EXPECT_EQ(bitmap->getPixel(10, 15) & 0xFF, 0u);
    EXPECT_EQ(bitmap->getPixel32(55, 0) >> 24, 0xFFu);  // opaque stays opaque
    // Transparent pictures blur their colour weighted by alpha: no dark fringe around a red patch.
    auto patch = make<BitmapData>(40, 10, true, 0);
    patch->fillRect({20, 0, 20, 10}, 0xFFFF0000u);
    patch->applyBoxBlur(9, 1);
    EXPECT_EQ(patch->getPixel32(18, 5) & 0xFFFFFF, 0xFF0000u);
    EXPECT_NEAR(int(patch->getPixel32(18, 5) >> 24), 255 * 3 / 9, 1);  // columns 20..22 of 14..22
}

// A pixel of the blur computed directly: the rounded mean of its row's box of the picture, then of its
// column's box of those, edges clamped, colours weighted by alpha where the picture has transparency.
std::vector<std::uint32_t> referenceBoxBlur(const BitmapData& picture, int rx, int ry) {
    const int w = picture.width(), h = picture.height();
    auto at = [&](int x, int y) {
        std::uint32_t p = picture.getPixel32(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
        return picture.transparent() ? FragmentFilter::premultiplied(p) : p;
    };
    auto mean = [](std::uint32_t sum, int size) {
        return (sum + std::uint32_t(size) / 2) / std::uint32_t(size);
    };
    std::vector<std::uint32_t> across(std::size_t(w) * h), out(across.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t colour = 0;
            for (int c = 0; c < 32; c += 8) {
                std::uint32_t sum = 0;
                for (int i = -rx; i <= rx; ++i) sum += at(x + i, y) >> c & 0xFF;
                colour |= mean(sum, 2 * rx + 1) << c;
            }
            across[std::size_t(y) * w + x] = colour;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t colour = 0;
            for (int c = 0; c < 32; c += 8) {
                std::uint32_t sum = 0;
                for (int i = -ry; i <= ry; ++i)
                    sum += across[std::size_t(std::clamp(y + i, 0, h - 1)) * w + x] >> c & 0xFF;
                colour |= mean(sum, 2 * ry + 1) << c;
            }
            out[std::size_t(y) * w + x] = picture.transparent() ? FragmentFilter::straight(colour) : colour;
        }
    return out;
}

Ref<BitmapData> noise(int w, int h, bool transparent) {
    auto b = make<BitmapData>(w, h, transparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = std::uint32_t(x * 7919 + y * 104729) * 2654435761u;
            b->setPixel32(x, y, transparent ? p : p | 0xFF000000u);
        }
    return b;
}

// The blur of a whole bitmap, of a part of it and from another bitmap give each pixel the same value (the
// direct mean of its box), large boxes included; a part's blur leaves the rest alone.
TEST(BoxBlurTest, WholePartAndCopyGiveTheDirectMeans) {
    const struct {
        int blurX, blurY;
        bool transparent;
        Rectangle area;
    } cases[] = {
        {25, 25, false, {0, 0, 13, 70}},    // a margin along the left edge
        {25, 25, false, {40, 0, 20, 70}},   // along the right edge
        {25, 25, false, {0, 50, 60, 20}},   // along the bottom
        {25, 25, true, {20, 20, 15, 25}},   // inside, with transparency
        {7, 1, false, {-5, 30, 30, 100}},   // across only, overflowing the bitmap
        {1, 9, true, {10, -3, 8, 40}},      // down only
        {255, 255, false, {5, 5, 30, 30}},  // the largest box of the multiplying means
        {301, 257, false, {5, 5, 30, 30}},  // boxes larger than the bitmap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.blurX) + " x " + std::to_string(c.blurY) + " at " +
                     std::to_string(int(c.area.x)) + ", " + std::to_string(int(c.area.y)));
        const auto original = noise(60, 70, c.transparent);
        const auto expected = referenceBoxBlur(*original, c.blurX >= 2 ? (c.blurX - 1) / 2 : 0,
                                               c.blurY >= 2 ? (c.blurY - 1) / 2 : 0);
        auto whole = original->clone();
        whole->applyBoxBlur(c.blurX, c.blurY);
        EXPECT_EQ(whole->pixels(), expected);

        auto copy = make<BitmapData>(60, 70, c.transparent);
        copy->blurFrom(*original, c.blurX, c.blurY);
        EXPECT_EQ(copy->pixels(), expected);
        EXPECT_EQ(original->pixels(), noise(60, 70, c.transparent)->pixels());

        auto part = original->clone();
        part->applyBoxBlur(c.blurX, c.blurY, c.area);
        int wrong = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 60; ++x)
                wrong += part->getPixel32(x, y) != (c.area.contains(float(x), float(y))
                                                        ? expected[std::size_t(y) * 60 + x]
                                                        : original->getPixel32(x, y));
        EXPECT_EQ(wrong, 0);
    }
    BitmapData other(60, 71, false);
    EXPECT_THROW(other.blurFrom(*noise(60, 70, false), 25, 25), std::invalid_argument);
}

}  // namespace
