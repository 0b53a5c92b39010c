#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/BitmapData.h"
#include "engine/Quad.h"
#include "engine/TextureAtlas.h"
#include "runtime/AssetVariants.h"

namespace {

using engine::Rectangle;
using engine::Texture;
using engine::TextureAtlas;
using runtime::make;

const char* ATLAS_XML = R"(<?xml version="1.0"?>
<TextureAtlas imagePath="items_txt.png">
  <SubTexture name="cat_0002" x="64" y="0" width="32" height="32"/>
  <SubTexture name="cat_0001" x="0" y="0" width="64" height="32"/>
  <SubTexture name="trimmed" x="0" y="32" width="20" height="10" frameX="-6" frameY="-4" frameWidth="40" frameHeight="30"/>
  <SubTexture name="dog" x="96" y="0" width="32" height="64"/>
</TextureAtlas>)";

TEST(TextureAtlas, RegionsFromXmlWithAndWithoutFramesAtTheTextureScale) {
    auto tex = Texture::fromBitmapData(make<engine::BitmapData>(128, 64), 2);  // 64 x 32 units
    EXPECT_FLOAT_EQ(tex->width(), 64);
    TextureAtlas atlas(tex, ATLAS_XML);
    EXPECT_EQ(atlas.imagePath(), "items_txt.png");

    auto plain = atlas.getTexture("cat_0001");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name(), "cat_0001");
    EXPECT_FLOAT_EQ(plain->width(), 32);
    EXPECT_FLOAT_EQ(plain->height(), 16);
    EXPECT_FALSE(plain->frame());
    EXPECT_EQ(plain->uvRect(), (Rectangle{0, 0, 0.5f, 0.5f}));
    EXPECT_EQ(plain->root(), tex->root());

    auto trimmed = atlas.getTexture("trimmed");
    ASSERT_TRUE(trimmed->frame());
    EXPECT_EQ(*trimmed->frame(), (Rectangle{-3, -2, 20, 15}));
    EXPECT_FLOAT_EQ(trimmed->width(), 20);  // the frame's size
    EXPECT_FLOAT_EQ(trimmed->regionWidth(), 10);
    // An image of a trimmed texture measures its frame.
    engine::Image image(trimmed);
    EXPECT_FLOAT_EQ(image.width(), 20);
    EXPECT_FLOAT_EQ(image.height(), 15);

    EXPECT_FALSE(atlas.getTexture("missing"));
    EXPECT_EQ(atlas.getTexture("dog"), atlas.getTexture("dog"));  // one object per region

    std::vector<std::string> names;
    for (auto& t : atlas.getTextures("cat_")) names.push_back(t->name());
    EXPECT_EQ(names, (std::vector<std::string>{"cat_0001", "cat_0002"}));
    EXPECT_EQ(atlas.getNames().size(), 4u);
}

// Language twins (NAME@CODE) stand in for their plain region, frames included, and are never listed
// under their own names, so frame animations and prefix lists stay the same in every language.
TEST(TextureAtlas, LanguageTwinsStandInForTheirRegion) {
    TextureAtlas atlas(Texture::fromColor(100, 100, 0xFFFFFFFF));
    atlas.addRegion("play", {0, 0, 10, 10});
    atlas.addRegion("play@en", {10, 0, 20, 10});
    atlas.addRegion("clip_0001", {0, 10, 10, 10});
    atlas.addRegion("clip_0001@en", {10, 10, 10, 10});
    atlas.addRegion("clip_0002", {20, 10, 10, 10});
    EXPECT_EQ(atlas.getTexture("play")->name(), "play");

    runtime::AssetVariants::set({"@fr", "@en"});
    EXPECT_EQ(atlas.getTexture("play")->name(), "play@en");
    EXPECT_EQ(atlas.getTexture("play@en")->name(), "play@en");
    std::vector<std::string> frames;
    for (auto& t : atlas.getTextures("clip_")) frames.push_back(t->name());
    EXPECT_EQ(frames, (std::vector<std::string>{"clip_0001@en", "clip_0002"}));
    EXPECT_EQ(atlas.getNames(), (std::vector<std::string>{"clip_0001", "clip_0002", "play"}));
    runtime::AssetVariants::set({});
    EXPECT_EQ(atlas.getTexture("play")->name(), "play");
}

TEST(TextureAtlas, FilledRegionByRegionAtRunTime) {
    TextureAtlas atlas(Texture::fromColor(100, 100, 0xFFFFFFFF));
    atlas.addRegion("b", {10, 10, 20, 20});
    atlas.addRegion("a", {0, 0, 10, 10}, Rectangle{-5, -5, 20, 20});
    EXPECT_EQ(atlas.getNames(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(*atlas.getRegion("b"), (Rectangle{10, 10, 20, 20}));
    EXPECT_EQ(*atlas.getFrame("a"), (Rectangle{-5, -5, 20, 20}));
    EXPECT_FALSE(atlas.getFrame("b"));
    atlas.addRegion("b", {0, 0, 5, 5});  // replaces
    EXPECT_FLOAT_EQ(atlas.getTexture("b")->width(), 5);
    atlas.removeRegion("b");
    EXPECT_FALSE(atlas.getTexture("b"));
}

TEST(TextureAtlas, RejectsWhatIsNotAnAtlas) {
    auto tex = Texture::fromColor(4, 4, 0);
    EXPECT_THROW(TextureAtlas(tex, "<TextureAtlas><unclosed"), std::invalid_argument);
    EXPECT_THROW(TextureAtlas(tex, "<Other/>"), std::invalid_argument);
    EXPECT_THROW(TextureAtlas(nullptr), std::invalid_argument);
}

TEST(Textures, LiveCounterCountsPixelMemoryUntilDisposed) {
    const auto before = engine::textureStats();
    auto a = Texture::fromColor(10, 20, 0xFF000000);
    auto b = Texture::fromColor(8, 8, 0xFF000000, 2);  // 16 x 16 pixels
    auto region = Texture::fromTexture(a, {0, 0, 5, 5});
    EXPECT_EQ(engine::textureStats().count, before.count + 2);
    EXPECT_EQ(engine::textureStats().bytes, before.bytes + (10 * 20 + 16 * 16) * 4);
    a->dispose();  // freed now although the region still holds it
    EXPECT_EQ(engine::textureStats().count, before.count + 1);
    b.reset();  // freed with its last reference
    EXPECT_EQ(engine::textureStats().count, before.count);
    EXPECT_EQ(engine::textureStats().bytes, before.bytes);
}

TEST(Textures, FromEncodedBytesKeepsTheSourceAndRefusesBrokenData) {
    const std::vector<std::uint32_t> px = {0xFF112233u, 0x80445566u};
    auto png = runtime::encodePng(px.data(), 2, 1, true);
    auto t = Texture::fromEncodedBytes(png, 1);
    ASSERT_TRUE(t);
    EXPECT_FLOAT_EQ(t->width(), 2);
    EXPECT_EQ(t->root()->readSourcePixels(), px);
    EXPECT_FALSE(Texture::fromEncodedBytes({1, 2, 3}));
}

// A decoded picture keeps no pixels beside its texture once uploaded, only where it is drawn: hit tests ask
// the texture, before and after the upload, through an atlas region (in the region's own pixels, nothing
// outside it) or a bitmap's own pixels.
TEST(Textures, VisiblePixelsAreKnownWithoutThePixelsThroughRegionsAndBitmaps) {
    runtime::DecodedImage image{4, 2, true, {0xFF000000u, 0u, 0x01000000u, 0u, 0u, 0u, 0u, 0x80FFFFFFu}};
    const auto before = engine::textureStats();
    const auto picture =
        Texture::fromDecodedImage(runtime::encodePng(image.pixels.data(), 4, 2, true), image, 2);
    const auto region = Texture::fromTexture(picture, {1, 0, 1, 1});  // units of scale 2: pixels 2..3, 0..1
    struct Case {
        const Texture* texture;
        int x, y;
        bool visible;
    } cases[] = {
        {picture.get(), 0, 0, true}, {picture.get(), 1, 0, false}, {picture.get(), 2, 0, true},
        {picture.get(), 3, 1, true}, {picture.get(), 4, 0, false}, {picture.get(), -1, 0, false},
        {region.get(), 0, 0, true},  {region.get(), 1, 0, false},  {region.get(), 1, 1, true},
        {region.get(), 2, 1, false}, {region.get(), 0, 2, false},
    };
    auto checkCases = [&](const char* when) {
        for (const auto& c : cases)
            EXPECT_EQ(c.texture->visibleAt(c.x, c.y), c.visible) << when << " " << c.x << "," << c.y;
    };
    checkCases("before the upload");
    EXPECT_EQ(engine::textureStats().cpuBytes - before.cpuBytes, 4u * 2 * 4);  // the pixels wait for it

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(picture->root()->deviceTexture(renderer), nullptr);
    checkCases("after the upload");
    EXPECT_EQ(engine::textureStats().cpuBytes - before.cpuBytes, 8u);  // one 64-bit word of visible pixels
    EXPECT_EQ(picture->root()->readSourcePixels(), image.pixels);      // decoded again from its bytes
    engine::ConcreteTexture::forgetDeviceTextures(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);

    runtime::DecodedImage opaque{2, 2, false, std::vector<std::uint32_t>(4, 0xFF102030u)};
    EXPECT_TRUE(Texture::fromDecodedImage({1}, opaque)->visibleAt(1, 1));
    auto bitmap = make<engine::BitmapData>(2, 1, true, 0);
    const auto drawn = Texture::fromBitmapData(bitmap);
    EXPECT_FALSE(drawn->visibleAt(1, 0));
    bitmap->setPixel32(1, 0, 0x20000000u);  // a bitmap's texture follows its pixels
    EXPECT_TRUE(drawn->visibleAt(1, 0));
    picture->dispose();
    EXPECT_FALSE(picture->visibleAt(0, 0));
}

// A picture queued ahead is uploaded after a frame's drawing, within the frame's budget but at least one a
// frame, once however often it is queued; one freed or already uploaded leaves the queue without costing a
// turn.
TEST(Textures, PicturesQueuedAheadAreUploadedInTurnAndFreedOnesLeaveTheQueue) {
    auto picture = [](std::uint32_t argb) {
        runtime::DecodedImage image{2, 2, true, std::vector<std::uint32_t>(4, argb)};
        return Texture::fromDecodedImage(runtime::encodePng(image.pixels.data(), 2, 2, true), image);
    };
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    auto first = picture(0xFF112233u), freed = picture(0xFF445566u), viaRegion = picture(0x80778899u),
         uploaded = picture(0xFF000000u);
    ASSERT_NE(uploaded->root()->deviceTexture(renderer), nullptr);
    engine::uploadAhead(uploaded);
    engine::uploadAhead(first);
    engine::uploadAhead(first);
    engine::uploadAhead(freed);
    engine::uploadAhead(Texture::fromTexture(viaRegion, {0, 0, 1, 1}));  // its root is queued
    freed.reset();
    EXPECT_EQ(engine::queuedUploads(), 3u);

    EXPECT_EQ(engine::uploadQueued(renderer, 0), 1u);  // no time left, still one
    EXPECT_TRUE(first->root()->isOnDevice(renderer));
    EXPECT_FALSE(viaRegion->root()->isOnDevice(renderer));
    EXPECT_EQ(engine::queuedUploads(), 1u);
    EXPECT_EQ(first->root()->readSourcePixels(), std::vector<std::uint32_t>(4, 0xFF112233u));

    viaRegion->dispose();  // a disposed picture leaves the queue too
    EXPECT_EQ(engine::queuedUploads(), 0u);
    EXPECT_EQ(engine::uploadQueued(renderer, 1000), 0u);

    engine::ConcreteTexture::forgetDeviceTextures(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
