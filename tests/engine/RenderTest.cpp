#include <numbers>

#include "RenderFixture.h"
#include "engine/BitmapData.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/Engine.h"
#include "engine/Quad.h"
#include "engine/TextureAtlas.h"

namespace {

using engine::Image;
using engine::Painter;
using engine::Quad;
using engine::Sprite;
using engine::Texture;
using runtime::make;
using runtime::Ref;

class Render : public enginetest::RenderFixture {};

int drawCallsFor(SDL_Renderer* r, engine::DisplayObject& object) {
    Painter painter(r);
    painter.begin({});
    object.render(painter);
    painter.end();
    return painter.drawCalls();
}

TEST_F(Render, BatchesBreakOnlyWhereTextureOrBlendModeChanges) {
    auto atlasA = make<engine::TextureAtlas>(Texture::fromColor(32, 32, 0xFFFF0000));
    auto atlasB = make<engine::TextureAtlas>(Texture::fromColor(32, 32, 0xFF00FF00));
    for (auto* atlas : {atlasA.get(), atlasB.get()}) {
        atlas->addRegion("one", {0, 0, 16, 16});
        atlas->addRegion("two", {16, 0, 16, 16});
    }
    auto scene = make<Sprite>();
    auto add = [&](Ref<Texture> t) {
        auto img = make<Image>(t);
        scene->addChild(img);
        return img;
    };
    // A A(other region) [nested sprite: A] B B A, then a solid quad and an added-blend A.
    add(atlasA->getTexture("one"));
    add(atlasA->getTexture("two"));
    auto nested = make<Sprite>();
    nested->addChild(make<Image>(atlasA->getTexture("one")));
    scene->addChild(nested);
    add(atlasB->getTexture("one"));
    add(atlasB->getTexture("two"));
    add(atlasA->getTexture("one"));
    EXPECT_EQ(drawCallsFor(renderer_, *scene), 3);

    scene->addChild(make<Quad>(5, 5, 0x0000FF));
    EXPECT_EQ(drawCallsFor(renderer_, *scene), 4);
    add(atlasA->getTexture("one"))->setBlendMode(engine::BlendMode::Add);
    EXPECT_EQ(drawCallsFor(renderer_, *scene), 5);
    // Invisible and fully transparent objects cost nothing and do not split batches.
    auto hidden = add(atlasB->getTexture("one"));
    hidden->setVisible(false);
    add(atlasA->getTexture("two"))->setAlpha(0);
    EXPECT_EQ(drawCallsFor(renderer_, *scene), 5);
}

TEST_F(Render, RenderToBitmapShowsPixelsWhereTheTreePutThem) {
    auto scene = make<Sprite>();
    auto red = make<Quad>(20, 20, 0xFF0000);
    red->setPosition(10, 10);
    auto green = make<Image>(Texture::fromColor(10, 10, 0xFF00FF00));
    green->setPosition(25, 25);  // overlaps red's corner, drawn above it
    auto half = make<Quad>(10, 10, 0x0000FF);
    half->setPosition(50, 0);
    half->setAlpha(0.5f);
    auto rotated = make<Quad>(10, 10, 0xFFFFFF);
    rotated->setPivot(5, 5);
    rotated->setPosition(70, 30);
    rotated->setRotation(std::numbers::pi_v<float> / 4);
    for (auto o : {Ref<engine::DisplayObject>(red), Ref<engine::DisplayObject>(green),
                   Ref<engine::DisplayObject>(half), Ref<engine::DisplayObject>(rotated)})
        scene->addChild(o);

    auto bitmap = make<engine::BitmapData>(100, 50, true, 0);
    bitmap->draw(*scene);
    EXPECT_EQ(bitmap->getPixel32(15, 15), 0xFFFF0000u);
    EXPECT_EQ(bitmap->getPixel32(27, 27), 0xFF00FF00u);
    EXPECT_EQ(bitmap->getPixel32(32, 32), 0xFF00FF00u);
    EXPECT_EQ(bitmap->getPixel32(5, 5), 0u);
    const std::uint32_t blue = bitmap->getPixel32(55, 5);
    EXPECT_NEAR(int(blue >> 24), 128, 2);  // half transparent, colour kept straight
    EXPECT_EQ(blue & 0xFFFFFF, 0x0000FFu);
    // The diamond of the rotated square reaches its corners' directions, not its box's corners.
    EXPECT_EQ(bitmap->getPixel32(70, 24), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap->getPixel32(65, 25), 0u);

    // An object is drawn in its own space (its position ignored) under the matrix: doubled, moved.
    auto scaled = make<engine::BitmapData>(100, 100, false, 0xFF000000);
    scaled->draw(*red, engine::Matrix{2, 0, 0, 2, -20, -20});
    EXPECT_EQ(scaled->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(scaled->getPixel32(19, 19), 0xFFFF0000u);
    EXPECT_EQ(scaled->getPixel32(21, 21), 0xFF000000u);
}

TEST_F(Render, ClipRectCutsChildrenOff) {
    auto clip = make<Sprite>();
    clip->addChild(make<Quad>(50, 50, 0x00FF00));
    clip->setClipRect(engine::Rectangle{0, 0, 20, 10});
    auto bitmap = make<engine::BitmapData>(60, 60, true, 0);
    bitmap->draw(*clip, engine::Matrix::translation(5, 5));
    EXPECT_EQ(bitmap->getPixel32(10, 10), 0xFF00FF00u);
    EXPECT_EQ(bitmap->getPixel32(24, 14), 0xFF00FF00u);
    EXPECT_EQ(bitmap->getPixel32(26, 10), 0u);
    EXPECT_EQ(bitmap->getPixel32(10, 16), 0u);
}

TEST_F(Render, EngineDrawsTheTreeOnlyWhenSomethingChanged) {
    auto native = make<engine::NativeStage>(480, 800, 200, 100);
    Ref<Quad> box;
    engine::Engine e(
        [&] {
            box = make<Quad>(10, 10, 0xFF0000);
            return box;
        },
        native, {100, 0, 100, 100});
    e.stage().setStageSize(50, 50);  // 2 pixels a unit
    Ref<engine::DisplayObject> created;
    e.addEventListener(engine::Engine::ROOT_CREATED,
                       [&](runtime::Event& ev) { created = ev.dataAs<Ref<engine::DisplayObject>>(); });
    e.start();
    ASSERT_TRUE(created);
    EXPECT_EQ(created.get(), e.root());

    clearScreen(0x000000);
    e.render(renderer_);
    EXPECT_EQ(e.framesDrawn(), 1u);
    EXPECT_EQ(screenPixel(105, 5), 0xFFFF0000u);  // in the viewport, scaled
    EXPECT_EQ(screenPixel(121, 5), 0xFF000000u);  // the stage colour beyond the box
    EXPECT_EQ(screenPixel(50, 5), 0xFF000000u);   // outside the viewport: untouched
    e.render(renderer_);                          // unchanged: drawn once more, into the cached layer
    EXPECT_EQ(e.framesDrawn(), 2u);
    EXPECT_FALSE(e.needsRedraw());
    clearScreen(0x123456);
    e.render(renderer_);
    EXPECT_EQ(e.framesDrawn(), 2u);  // still unchanged: the cached layer is copied
    EXPECT_EQ(screenPixel(105, 5), 0xFFFF0000u);
    EXPECT_EQ(screenPixel(50, 5), 0xFF123456u);
    box->setX(20);
    EXPECT_TRUE(e.needsRedraw());
    e.render(renderer_);
    EXPECT_EQ(e.framesDrawn(), 3u);
    EXPECT_EQ(screenPixel(105, 5), 0xFF000000u);
    EXPECT_EQ(screenPixel(145, 5), 0xFFFF0000u);

    auto shot = e.drawToBitmapData();
    EXPECT_EQ(shot->width(), 100);
    EXPECT_EQ(shot->getPixel32(45, 5), 0xFFFF0000u);
    EXPECT_EQ(shot->getPixel32(5, 5), 0xFF000000u);

    e.stop(true);
    clearScreen(0x00FF00);
    e.render(renderer_);
    EXPECT_EQ(screenPixel(145, 5), 0xFF00FF00u);  // suspended: the layer is not drawn
}

TEST_F(Render, DeviceTexturesAreMadeAgainAfterBeingForgotten) {
    auto img = make<Image>(Texture::fromColor(4, 4, 0xFF0000FF));
    auto bitmap = make<engine::BitmapData>(4, 4, true, 0);
    bitmap->draw(*img);
    EXPECT_EQ(bitmap->getPixel32(1, 1), 0xFF0000FFu);
    engine::ConcreteTexture::forgetDeviceTextures();
    bitmap->fillRect(bitmap->rect(), 0);
    bitmap->draw(*img);
    EXPECT_EQ(bitmap->getPixel32(1, 1), 0xFF0000FFu);
}

// The offscreen target is kept between pictures: each picture still starts from its own background, one of
// another size gets a target of its size, and a lost device leaves nothing stale behind.
TEST_F(Render, PicturesDrawnOneAfterAnotherShowOnlyThemselves) {
    auto red = make<Image>(Texture::fromColor(4, 4, 0xFFFF0000));
    auto blue = make<Image>(Texture::fromColor(2, 2, 0xFF0000FF));
    const auto picture = [](engine::DisplayObject& object, int w, int h) {
        return engine::renderToPixels(object, {}, w, h, 0xFF102030u);
    };
    EXPECT_EQ(picture(*red, 8, 8)[1 * 8 + 1], 0xFFFF0000u);
    auto second = picture(*blue, 8, 8);
    EXPECT_EQ(second[1 * 8 + 1], 0xFF0000FFu);
    EXPECT_EQ(second[3 * 8 + 3], 0xFF102030u);  // where the first picture was red
    const auto small = picture(*red, 6, 3);
    ASSERT_EQ(small.size(), 18u);
    EXPECT_EQ(small[2 * 6 + 3], 0xFFFF0000u);
    EXPECT_EQ(small[2 * 6 + 4], 0xFF102030u);
    engine::ConcreteTexture::forgetDeviceTextures(renderer_);
    second = picture(*blue, 8, 8);
    EXPECT_EQ(second[1 * 8 + 1], 0xFF0000FFu);
    EXPECT_EQ(second[3 * 8 + 3], 0xFF102030u);
}

// Read-back colours are straight alpha wherever coverage is partial: in a run that is otherwise opaque, in
// the short last run of a picture and next to fully transparent pixels.
TEST_F(Render, PicturesReadBackStraightAlphaAmongOpaquePixels) {
    auto root = make<Sprite>();
    auto solid = make<Quad>(70, 3, 0x00FF00);
    auto half = make<Quad>(30, 2, 0xFF0000);
    half->setX(70);
    half->setAlpha(0.5f);
    auto dot = make<Quad>(1, 1, 0x0000FF);
    dot->setPosition(10, 1);
    dot->setAlpha(0.5f);
    root->addChild(solid);
    root->addChild(half);
    root->addChild(dot);
    const auto pixels = engine::renderToPixels(*root, {}, 100, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool translucentBlue = x == 10 && y == 1;
            // Blue half over opaque green stays opaque: (0, 127 or 128, 127 or 128).
            const std::uint32_t expected = x < 70  ? (translucentBlue ? pixels[100 + 10] : 0xFF00FF00u)
                                           : y < 2 ? 0x80FF0000u
                                                   : 0u;
            ASSERT_EQ(pixels[std::size_t(y) * 100 + std::size_t(x)], expected) << x << ", " << y;
        }
    EXPECT_EQ(pixels[100 + 10] >> 24, 0xFFu);
    EXPECT_NEAR(int(pixels[100 + 10] & 0xFF), 128, 1);
}

// A bitmap texture replacing one of its size takes its device texture over and shows its own pixels in it,
// also after a lost device; one of another size makes its own.
TEST_F(Render, ReplacingTextureShowsItsOwnPixelsInTheAdoptedDeviceTexture) {
    auto drawn = [&](const Ref<Texture>& texture) {
        auto image = make<Image>(texture);
        return engine::renderToPixels(*image, {}, 4, 4)[1 * 4 + 1];
    };
    auto first = Texture::fromBitmapData(make<engine::BitmapData>(4, 4, false, 0xFFFF0000u));
    EXPECT_EQ(drawn(first), 0xFFFF0000u);
    SDL_Texture* device = first->root()->deviceTexture(renderer_);
    auto second = Texture::fromBitmapData(make<engine::BitmapData>(4, 4, false, 0xFF00FF00u));
    second->root()->adoptDeviceTexture(*first->root());
    first->dispose();  // the adopted device texture is not destroyed with it
    EXPECT_EQ(drawn(second), 0xFF00FF00u);
    EXPECT_EQ(second->root()->deviceTexture(renderer_), device);
    engine::ConcreteTexture::forgetDeviceTextures(renderer_);
    EXPECT_EQ(drawn(second), 0xFF00FF00u);

    auto larger = Texture::fromBitmapData(make<engine::BitmapData>(8, 8, false, 0xFF0000FFu));
    larger->root()->adoptDeviceTexture(*second->root());
    EXPECT_NE(second->root()->deviceTexture(renderer_), nullptr);  // kept: the sizes differ
    EXPECT_EQ(drawn(larger), 0xFF0000FFu);
}

TEST(BitmapData, PixelOperations) {
    auto b = make<engine::BitmapData>(4, 4, true, 0);
    b->fillRect({1, 1, 2, 2}, 0xFFFF0000);
    EXPECT_EQ(b->getPixel32(0, 0), 0u);
    EXPECT_EQ(b->getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(b->getPixel(2, 2), 0xFF0000u);
    EXPECT_EQ(b->getPixel32(9, 9), 0u);  // outside
    b->setPixel32(9, 9, 1);              // ignored
    auto opaque = make<engine::BitmapData>(2, 2, false, 0x00123456);
    EXPECT_EQ(opaque->getPixel32(0, 0), 0xFF123456u);  // opaque bitmaps have no transparency
    opaque->setPixel32(1, 1, 0x00ABCDEF);
    EXPECT_EQ(opaque->getPixel32(1, 1), 0xFFABCDEFu);

    auto copy = b->clone();
    b->setPixel32(1, 1, 0);
    EXPECT_EQ(copy->getPixel32(1, 1), 0xFFFF0000u);

    auto dst = make<engine::BitmapData>(4, 4, true, 0xFF0000FF);
    auto src = make<engine::BitmapData>(2, 2, true, 0x80FF0000);
    dst->copyPixels(*src, src->rect(), {2, 2});
    EXPECT_EQ(dst->getPixel32(3, 3), 0x80FF0000u);
    dst->copyPixels(*src, src->rect(), {0, 0}, true);
    const std::uint32_t merged = dst->getPixel32(0, 0);
    EXPECT_EQ(merged >> 24, 0xFFu);
    EXPECT_NEAR(int(merged >> 16 & 0xFF), 128, 2);
    EXPECT_NEAR(int(merged & 0xFF), 127, 2);

    // Drawing a bitmap under a matrix (doubled), nearest and smoothed.
    auto chequer = make<engine::BitmapData>(2, 1, true, 0);
    chequer->setPixel32(0, 0, 0xFFFFFFFF);
    chequer->setPixel32(1, 0, 0xFF000000);
    auto big = make<engine::BitmapData>(4, 2, true, 0);
    big->draw(*chequer, engine::Matrix::scaling(2, 2));
    EXPECT_EQ(big->getPixel32(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(big->getPixel32(2, 0), 0xFF000000u);
    auto smooth = make<engine::BitmapData>(4, 2, true, 0);
    smooth->draw(*chequer, engine::Matrix::scaling(2, 2), true);
    const int mid = int(smooth->getPixel32(2, 0) & 0xFF);
    EXPECT_GT(mid, 0);
    EXPECT_LT(mid, 255);

    auto decoded = runtime::decodeImage(b->encodePng());
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.image.pixels, b->pixels());
    EXPECT_THROW(engine::BitmapData(0, 5), std::invalid_argument);
    EXPECT_THROW(engine::BitmapData(4097, 5), std::invalid_argument);
}

// Large pictures: a mostly transparent frame is drawn as the bands of its visible cells and an opaque
// picture as a plain copy. Unscaled they give the very pixels of the plain blended quad. Scaled, the software
// renderer scales each band on its own from the band's edge, so a pixel may sample a texel or two beside
// the plain quad's: it matches a pixel at most two away in the plain picture within a few levels, but for
// a few pixels along the hole's edges (under 0.2 % of the picture).
TEST_F(Render, LargePicturesDrawnFastGiveThePixelsOfThePlainQuad) {
    constexpr int SIDE = 600, W = 400, H = 300;
    auto frame = runtime::make<engine::BitmapData>(SIDE + 100, SIDE, true, 0);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            const bool border = x < 40 || y < 40 || x >= SIDE - 40 || y >= SIDE - 120;
            if (border)
                frame->setPixel32(x + 100, y, 0xC0000000u | std::uint32_t(x) << 8 | std::uint32_t(y & 0xFF));
        }
    auto opaque = runtime::make<engine::BitmapData>(SIDE, SIDE, false);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) opaque->setPixel32(x, y, 0xFF000000u | std::uint32_t(x * 7 + y));
    const auto atlas = Texture::fromBitmapData(frame);
    const auto region = Texture::fromTexture(atlas, {100, 0, SIDE, SIDE});
    const auto solid = Texture::fromBitmapData(opaque);
    const auto picture = [&](const Ref<Texture>& texture, float scale, bool fast, int* quads) {
        auto root = make<Sprite>();
        root->addChild(make<Quad>(W, H, 0x3366AA));
        auto image = make<Image>(texture);
        image->setScale(scale);
        image->setPosition(scale == 1 ? -100 : 7.5f, scale == 1 ? -200 : 3.25f);
        root->addChild(image);
        engine::setFastPictureDrawing(fast);
        std::vector<engine::RecordedBatch> batches;
        engine::Painter::recordInto(&batches);
        auto pixels = engine::renderToPixels(*root, {}, W, H, 0xFF000000u);
        engine::Painter::recordInto(nullptr);
        engine::setFastPictureDrawing(true);
        *quads = 0;
        for (const auto& b : batches)
            if (b.texture) *quads += int(b.indices.size() / 6);
        return pixels;
    };
    const auto nearlyTheSame = [&](const std::vector<std::uint32_t>& fast,
                                   const std::vector<std::uint32_t>& plain) {
        int off = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                bool found = false;
                for (int dy = -2; dy <= 2 && !found; ++dy)
                    for (int dx = -2; dx <= 2 && !found; ++dx) {
                        const int nx = std::clamp(x + dx, 0, W - 1), ny = std::clamp(y + dy, 0, H - 1);
                        const std::uint32_t a = fast[std::size_t(y) * W + x],
                                            b = plain[std::size_t(ny) * W + nx];
                        found = true;
                        for (int shift = 0; shift < 32; shift += 8)
                            found = found && std::abs(int(a >> shift & 0xFF) - int(b >> shift & 0xFF)) <= 6;
                    }
                off += !found;
            }
        return off;
    };
    int plainQuads = 0, fastQuads = 0;
    EXPECT_EQ(picture(region, 1, true, &fastQuads), picture(region, 1, false, &plainQuads));
    const auto plain = picture(region, 0.55f, false, &plainQuads);
    EXPECT_LT(nearlyTheSame(picture(region, 0.55f, true, &fastQuads), plain), W * H / 500);
    EXPECT_EQ(plainQuads, 1);
    // Top band, the two sides, the bottom band; the transparent middle is left out.
    EXPECT_EQ(fastQuads, 4);
    EXPECT_FALSE(atlas->root()->visibleCells().empty());
    EXPECT_EQ(picture(solid, 0.55f, true, &fastQuads), picture(solid, 0.55f, false, &plainQuads));
    EXPECT_TRUE(solid->root()->visibleCells().empty());
}

}  // namespace
