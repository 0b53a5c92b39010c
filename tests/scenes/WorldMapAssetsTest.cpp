/*
 * Checks how the map's set of pictures and atlases loads, is looked up by name and is turned into
 * animations. Constructing a set only schedules its loading, so tests construct it, run frames and
 * then read textures. A set is either the shared instance or a private one, and the order in which
 * the two are made decides whether they share pixels. The last test covers the frame-naming rule
 * alone, on textures made by hand.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "SceneFixture.h"

namespace scenestest {
namespace {

using dressup::WorldMapAssets;

// Reduces textures to their names in the given order, so that a failed comparison prints readable
// lists. Entries must not be null.
std::vector<std::string> names(const std::vector<Ref<engine::Texture>>& textures) {
    std::vector<std::string> out;
    for (const auto& t : textures) out.push_back(t->name());
    return out;
}

// Embeds a complete set before each test; the test of faulty sets then overwrites single entries.
class WorldMapAssetsTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        embedWorldMapAssets();
    }
};

// Loading starts on the next frame; the pictures then decode on the worker pool and are there one frame
// after that.
TEST_F(WorldMapAssetsTest, LoadsOnTheNextFrameSoAHandlerSetAfterConstructionIsInTime) {
    auto assets = runtime::make<WorldMapAssets>();
    int calls = 0;
    assets->onLoaded([&] { ++calls; });
    EXPECT_FALSE(assets->isLoaded());
    // A lookup before loading gives null; it neither waits nor throws.
    EXPECT_EQ(assets->getTexture("index_play"), nullptr);
    frames(1);
    EXPECT_FALSE(assets->isLoaded());
    frames(1);
    EXPECT_TRUE(assets->isLoaded());
    EXPECT_EQ(calls, 1);
    frames(3);
    EXPECT_EQ(calls, 1);

    int late = 0;
    // A handler set after loading is never called, neither at once nor on a later frame, so a
    // caller must ask isLoaded() first.
    assets->onLoaded([&] { ++late; });
    frames(3);
    EXPECT_EQ(late, 0);
}

TEST_F(WorldMapAssetsTest, ALaterHandlerReplacesTheFirstAndTheSharedInstanceIsOne) {
    WorldMapAssets& shared = WorldMapAssets::getInstance();
    EXPECT_EQ(&WorldMapAssets::getInstance(), &shared);
    int first = 0, second = 0;
    shared.onLoaded([&] { ++first; });
    shared.onLoaded([&] { ++second; });
    // Made before any frame has run, so the shared set has no pictures to lend yet and the two
    // worldmap textures differ.
    auto own = runtime::make<WorldMapAssets>();  // a private set loads on its own
    frames(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_TRUE(own->isLoaded());
    EXPECT_NE(own->getTexture("worldmap"), shared.getTexture("worldmap"));
}

// A private set made once the shared one has loaded shows the shared pictures (one copy of their pixels),
// loads on its next frame all the same, and leaves them to the shared set when it goes.
TEST_F(WorldMapAssetsTest, APrivateSetAfterTheSharedOneTakesItsPicturesAndLeavesThemWhenItGoes) {
    WorldMapAssets& shared = WorldMapAssets::getInstance();
    frames(2);
    ASSERT_TRUE(shared.isLoaded());
    // Counted while only the shared set is loaded, so a picture decoded again would raise the
    // number.
    const int texturesBefore = engine::textureStats().count;
    auto own = runtime::make<WorldMapAssets>();
    int calls = 0;
    own->onLoaded([&] { ++calls; });
    EXPECT_FALSE(own->isLoaded());
    // One frame is enough here, against two for a set that has to decode its own pictures.
    frames(1);
    ASSERT_TRUE(own->isLoaded());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(engine::textureStats().count, texturesBefore);  // no picture decoded again
    for (const char* name : {"worldmap", "index_title", "cat_intro_anim_0001"}) {
        ASSERT_NE(own->getTexture(name), nullptr) << name;
        // Equal roots mean the same pixels. The names cover both plain pictures and atlas regions.
        EXPECT_EQ(own->getTexture(name)->root(), shared.getTexture(name)->root()) << name;
    }
    EXPECT_NE(own->getTexture("index_title"), shared.getTexture("index_title"));  // regions of its own
    // Disposed explicitly and then released, so that neither step may take the shared roots with
    // it.
    own->assetManager().dispose();
    own = nullptr;
    EXPECT_FALSE(shared.getTexture("worldmap")->root()->isDisposed());
    EXPECT_FALSE(shared.getTexture("index_title")->root()->isDisposed());
    EXPECT_EQ(engine::textureStats().count, texturesBefore);
}

TEST_F(WorldMapAssetsTest, TexturesByNameAcrossPicturesAndAtlasesAndByPrefixInNameOrder) {
    auto assets = runtime::make<WorldMapAssets>();
    frames(2);
    ASSERT_NE(assets->getTexture("worldmap"), nullptr);
    EXPECT_FLOAT_EQ(assets->getTexture("worldmap")->width(), 6);
    ASSERT_NE(assets->getTexture("index_title"), nullptr);
    EXPECT_FLOAT_EQ(assets->getTexture("index_title")->width(), 700);
    // An atlas description is an asset of the set but not a texture, so its name finds nothing.
    EXPECT_EQ(assets->getTexture("index.xml"), nullptr);
    EXPECT_EQ(assets->getTexture("nothing"), nullptr);
    EXPECT_EQ(names(assets->getTextures("game_")),
              (std::vector<std::string>{"game_clickeffect_0001", "game_clickeffect_0002", "game_stand"}));
    // The prefix is matched as plain text, so the cat_intro_anim2 frames come along too. They sort
    // first because '2' precedes '_' in character order.
    EXPECT_EQ(names(assets->getTextures("cat_intro_anim")),
              (std::vector<std::string>{"cat_intro_anim2_0001", "cat_intro_anim2_0002", "cat_intro_anim_0001",
                                        "cat_intro_anim_0002", "cat_intro_anim_0003", "cat_intro_anim_x"}));
}

TEST_F(WorldMapAssetsTest, AnAnimationTakesOnlyItsOwnNumberedFramesAndPlaysOnTheClock) {
    auto assets = runtime::make<WorldMapAssets>();
    frames(2);
    auto intro = assets->createAnimation("cat_intro_anim");
    // Six textures start with this prefix, but only three are the exact name, an underscore and
    // four digits; the two cat_intro_anim2 frames and cat_intro_anim_x drop out.
    ASSERT_EQ(intro->numFrames(), 3);
    EXPECT_EQ(intro->frameTexture(0)->name(), "cat_intro_anim_0001");
    EXPECT_EQ(intro->frameTexture(2)->name(), "cat_intro_anim_0003");
    EXPECT_FLOAT_EQ(intro->fps(), 24);
    EXPECT_TRUE(engine::juggler().contains(intro.get()));
    // One frame at 24 fps lasts 1000 / 24, about 41.7 ms. The extra millisecond crosses into frame
    // 1 and stays far short of frame 2.
    run(1000.0 / 24 + 1);
    EXPECT_EQ(intro->currentFrame(), 1);

    auto idle = assets->createAnimation("cat_intro_anim2", 12);
    EXPECT_EQ(idle->numFrames(), 2);
    EXPECT_FLOAT_EQ(idle->fps(), 12);
    // A name that yields no numbered frames throws instead of giving an empty animation.
    EXPECT_THROW(assets->createAnimation("cat_intro_bubble"), std::invalid_argument);
}

TEST_F(WorldMapAssetsTest, ASetWithAMissingOrBrokenAssetNeverFinishesLoading) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas in the table must not capture anything.
        void (*spoil)();
        const char* log;
    };
    const Case cases[] = {
        {"missing atlas description",
         [] {
             // Adding an entry under an existing name replaces it; the null content makes the
             // description count as missing.
             runtime::EmbeddedAssets::add({"cat_guide.xml", "xml", nullptr});
         },
         "\"cat_guide.xml\" is missing"},
        {"undecodable picture",
         [] {
             // Three bytes cannot be decoded as a picture, so this case fails at decoding and not
             // at lookup.
             embed("Cirrus", "image", {1, 2, 3});
         },
         "incomplete, missing Cirrus"},
        {"description that is not an atlas", [] { embedXml("index.xml", "<nothing/>"); },
         "missing index.xml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Embedding the full set again undoes what the previous case spoiled, so each case has
        // exactly one fault.
        embedWorldMapAssets();
        c.spoil();
        // Without this, a message from an earlier case could satisfy logged() below.
        console_.clear();
        auto assets = runtime::make<WorldMapAssets>();
        bool called = false;
        assets->onLoaded([&] { called = true; });
        // An intact set is loaded after two frames, so one that is not loaded by then has failed.
        frames(2);
        EXPECT_FALSE(called);
        EXPECT_FALSE(assets->isLoaded());
        EXPECT_TRUE(logged(c.log));
    }
}

// Needs no fixture, because framesOf is static and works on whatever list it is given.
TEST(WorldMapAssetsFrameRule, FramesAreTheNameAnUnderscoreAndFourDigits) {
    auto texture = [](const char* name) {
        auto t = engine::Texture::fromColor(1, 1, 0xFF000000);
        t->setName(name);
        return t;
    };
    // Deliberately out of order. Rejected are walk2_0001 (another name), walk_001 (three digits),
    // walk_00011 (five), walk_00a1 (a letter) and walk (no number). The rest come back sorted, and
    // the gap between 0002 and 0010 does not matter.
    std::vector<Ref<engine::Texture>> all{texture("walk_0010"), texture("walk_0002"),  texture("walk2_0001"),
                                          texture("walk_001"),  texture("walk_00011"), texture("walk_00a1"),
                                          texture("walk"),      texture("walk_0001")};
    EXPECT_EQ(names(WorldMapAssets::framesOf(all, "walk")),
              (std::vector<std::string>{"walk_0001", "walk_0002", "walk_0010"}));
    // No match gives an empty list here; it is createAnimation that throws.
    EXPECT_TRUE(WorldMapAssets::framesOf(all, "run").empty());
}

}  // namespace
}  // namespace scenestest
