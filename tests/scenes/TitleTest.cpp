/*
 * Runs the title scene inside a real engine with App as its root, and checks when the title
 * appears, where its parts sit and what its buttons do. start() builds the stage and engine for a
 * given screen; running frames then lets the assets load, after which App adds Index and announces
 * gameReady. A test must therefore start, run frames and only then read app.index(), which is null
 * until the title is there. Sounds, ad managers and scene types live in statics, so setup and
 * teardown reset them around each test.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "engine/Engine.h"
#include "publishing/AdManager.h"
#include "publishing/Managed.h"
#include "runtime/Notifications.h"
#include "scenes/App.h"
#include "scenes/Index.h"
#include "skin/SoundManager.h"
#include "support/SilentMp3.h"
#include "system/GameInfo.h"

namespace scenestest {
namespace {

using dressup::App;
using dressup::BaseScene;
using dressup::Index;
using dressup::SceneTypes;

// What Play pushes, standing in for the world map.
class MapStandIn : public dressup::BaseScene {};

// The game's ad manager, counting the more-games requests it gets.
class CountingAdManager : public dressup::AdManager {
public:
    using AdManager::AdManager;
    // The base method is not called, so a press does nothing but raise the count.
    void showMoreGames() override { ++moreGames; }
    int moreGames = 0;
};

class TitleTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        embedWorldMapAssets();
        embedPicture("returnbutton", 64, 64, 0xFFED3A7B);
        // A silent clip under the name the title's music uses, so the music test has something to
        // play.
        runtime::EmbeddedAssets::add({"login", "sound", testsupport::silentMp3(200)});
        dressup::SoundManager::reset();
        dressup::Managed::resetForTests();
        dressup::AdManager::resetForTests();
    }
    void TearDown() override {
        // Channels are stopped first, so that nothing is still playing when the sound manager is
        // reset and the cache of embedded sounds is emptied.
        for (auto& c : runtime::playingChannels()) c->stop();
        dressup::SoundManager::reset();
        runtime::Sound::clearEmbeddedCache();
        dressup::Managed::resetForTests();
        dressup::AdManager::resetForTests();
        // The name may be held by the game's own map or by MapStandIn, depending on the test;
        // either is removed here.
        SceneTypes::remove(Index::WORLD_MAP_SCENE);
        // The engine goes before the native stage it was built on, and both before the base
        // fixture's services.
        engine_.reset();
        native_.reset();
        SceneFixture::TearDown();
    }
    // The engine started with App as its root on a screen of that size, as the application frame does.
    App& start(int width, int height) {
        // Comes first, so that App is built with this screen size already in force.
        useScreen(width, height);
        // The first pair stays 480 by 800 for every screen; only the second pair and the engine's
        // rectangle follow the arguments.
        native_ = runtime::make<engine::NativeStage>(480, 800, width, height);
        engine_ =
            std::make_unique<engine::Engine>([] { return Ref<engine::DisplayObject>(runtime::make<App>()); },
                                             native_, engine::Rectangle{0, 0, float(width), float(height)});
        engine_->start();
        auto* app = dynamic_cast<App*>(engine_->root());
        // The ASSERT macros return without a value, so they cannot be used in a function that
        // returns a reference.
        EXPECT_NE(app, nullptr);
        return *app;
    }

    // Declared before engine_, so default destruction, which runs in reverse order, also releases
    // the engine first.
    Ref<engine::NativeStage> native_;
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(TitleTest, TheRootAddsTheTitleOnceTheAssetsHaveLoadedAndOnlyThenAnnouncesGameReady) {
    App& app = start(540, 960);
    EXPECT_EQ(app.numChildren(), 0);
    // Unlike the title, the back button's texture is there as soon as the engine has started. Its
    // width of 64 is that of the returnbutton picture embedded in SetUp.
    ASSERT_NE(BaseScene::backButtonTexture(), nullptr);
    EXPECT_FLOAT_EQ(BaseScene::backButtonTexture()->width(), 64);

    int announced = 0;
    bool titleWasThere = false;
    // The title's place is recorded at the moment of the event, because a check made afterwards
    // could not tell which of the two came first.
    native_->addEventListener("gameReady", [&](runtime::Event&) {
        ++announced;
        titleWasThere = app.index() && app.index()->parent() == &app;
    });
    int heardBelow = 0;
    // The event must also reach the program-wide dispatcher. That one outlives this test and the
    // listener captures a local by reference, so it is removed through its handle below.
    auto below =
        runtime::nativeNotifications().addEventListener("gameReady", [&](runtime::Event&) { ++heardBelow; });
    frames(2);  // the assets start loading on the next frame and their pictures decode on the workers
    runtime::nativeNotifications().removeEventListener(below);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(titleWasThere);
    EXPECT_EQ(heardBelow, 1);
    EXPECT_EQ(BaseScene::currentScene(), app.index());
    frames(10);
    EXPECT_EQ(announced, 1);
}

// The boot prepares the set while the preload animation plays: a root made after it has loaded shows the
// title on its first frame instead of waiting for a handler that would never be called.
TEST_F(TitleTest, ASetPreparedBeforeTheRootShowsTheTitleOnTheRootsFirstFrame) {
    App::prepare();
    frames(2);
    ASSERT_TRUE(dressup::WorldMapAssets::getInstance().isLoaded());
    App& app = start(540, 960);
    int announced = 0;
    // Attaching the listener after start() is still in time, because the title waits for the
    // root's first frame.
    native_->addEventListener("gameReady", [&](runtime::Event&) { ++announced; });
    EXPECT_EQ(app.index(), nullptr);  // not inside the engine's start
    frames(1);
    ASSERT_NE(app.index(), nullptr);
    EXPECT_EQ(app.index()->parent(), &app);
    EXPECT_EQ(announced, 1);
    frames(5);
    EXPECT_EQ(announced, 1);
}

TEST_F(TitleTest, WithoutTheAssetsThereIsNoTitleAndNoGameReady) {
    // Undoes the embedding done in SetUp. The returnbutton picture goes with the rest, hence the
    // null back button texture below.
    runtime::EmbeddedAssets::clear();
    App& app = start(540, 960);
    int announced = 0;
    native_->addEventListener("gameReady", [&](runtime::Event&) { ++announced; });
    frames(5);
    EXPECT_EQ(app.numChildren(), 0);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(BaseScene::backButtonTexture(), nullptr);  // back buttons fall back to the plain square
}

TEST_F(TitleTest, PositionsOnNarrowAndWideScreens) {
    struct Case {
        int width, height;
        float off;
    };
    // The offset depends on width divided by height: 540x960 is 0.5625 and 480x800 is 0.6, both
    // giving 0, while 600x800 is 0.75 and gives -160.
    for (const Case& c : {Case{540, 960, 0}, Case{600, 800, -160}, Case{480, 800, 0}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // Each screen gets its own fresh start: the assets are embedded again and loaded anew,
        // which is why every pass runs its own two frames.
        resetAll();
        embedWorldMapAssets();
        App& app = start(c.width, c.height);
        frames(2);
        Index* index = app.index();
        ASSERT_NE(index, nullptr);
        EXPECT_FLOAT_EQ(index->scaleX(), 0.625f);
        EXPECT_FLOAT_EQ(index->scaleY(), 0.625f);
        EXPECT_FLOAT_EQ(index->background()->x(), 0);
        EXPECT_FLOAT_EQ(index->background()->y(), c.off);
        EXPECT_FLOAT_EQ(index->title()->x(), 34);
        EXPECT_FLOAT_EQ(index->title()->y(), 30);
        EXPECT_FLOAT_EQ(index->playButton()->x(), 300);
        // Positions are in the title's own coordinates, before scaling. At 600x800 Play sits at
        // 660 - 160 = 500, while the title picture keeps its y of 30 on every screen.
        EXPECT_FLOAT_EQ(index->playButton()->y(), 660 + c.off);
        EXPECT_FLOAT_EQ(index->moreButton()->x(), 200);
        EXPECT_FLOAT_EQ(index->moreButton()->y(), 830 + c.off);
        // Drawn at 0.625: Play's top-left on the stage.
        const engine::Rectangle play = index->playButton()->getBounds(nullptr);
        // 300 * 0.625 = 187.5. For y, 600x800 gives 500 * 0.625 = 312.5 and the other two give 660
        // * 0.625 = 412.5.
        EXPECT_NEAR(play.x, 187.5f, 0.01f);
        EXPECT_NEAR(play.y, (660 + c.off) * 0.625f, 0.01f);
        EXPECT_EQ(index->getChildIndex(index->background()), 0);
        EXPECT_EQ(index->getChildIndex(index->moreButton()), 3);
        EXPECT_FALSE(index->background()->touchable());
        EXPECT_FALSE(index->title()->touchable());
        // Dropped at the end of each pass, so the next resetAll() does not run under a live
        // engine. The app and index of this pass must not be used after it.
        engine_.reset();
    }
}

// The expected values fit 480 / aspect - 800, held at 0 for aspects up to 0.6: 480 / 0.75 = 640
// gives -160, and 480 / 1.0 = 480 gives -320.
TEST_F(TitleTest, TheVerticalOffsetRule) {
    EXPECT_DOUBLE_EQ(Index::verticalOffset(9.0 / 16), 0);
    EXPECT_DOUBLE_EQ(Index::verticalOffset(0.6), 0);
    EXPECT_NEAR(Index::verticalOffset(0.75), -160, 1e-9);
    EXPECT_NEAR(Index::verticalOffset(1.0), -320, 1e-9);
}

TEST_F(TitleTest, PlayPushesTheWorldMapWhenThatSceneTypeExists) {
    App& app = start(540, 960);
    frames(2);
    Index* index = app.index();
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(SceneTypes::has(Index::WORLD_MAP_SCENE));  // the game registers the map
    // With the type gone, a press takes the other branch: it logs the missing name, pushes nothing
    // and leaves the title visible.
    SceneTypes::remove(Index::WORLD_MAP_SCENE);
    index->playButton()->dispatchEventWith(engine::Button::TRIGGERED, true);
    EXPECT_EQ(index->childScene(), nullptr);
    EXPECT_TRUE(index->visible());
    EXPECT_TRUE(logged("scene type WorldMapMap2 is not available"));

    // The same button now works without rebuilding the title, so the type must be looked up at
    // each press, not once at construction.
    SceneTypes::add<MapStandIn>(Index::WORLD_MAP_SCENE);
    index->playButton()->dispatchEventWith(engine::Button::TRIGGERED, true);
    auto* map = dynamic_cast<MapStandIn*>(index->childScene());
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->parent(), &app);
    EXPECT_FALSE(index->visible());
    EXPECT_EQ(BaseScene::currentScene(), index);  // pushing does not change it
}

TEST_F(TitleTest, MoreIsHiddenUntilThePromotionListEnablesItAndOpensTheMoreGamesList) {
    App& app = start(540, 960);
    frames(2);
    Index* index = app.index();
    ASSERT_NE(index, nullptr);
    // Being registered with Managed is what lets updateAll reach the button and show it.
    EXPECT_TRUE(dressup::Managed::contains(index->moreButton()));
    EXPECT_FALSE(index->moreButton()->visible());
    dressup::Managed::updateAll(true);  // what the promotion list's arrival does
    EXPECT_TRUE(index->moreButton()->visible());

    auto ads = runtime::make<CountingAdManager>(dressup::GameInfo::managedID());
    // The counter takes the slot of the game's own id after the title was built, so the press has
    // to find its manager by that id at that moment.
    dressup::AdManager::serverControlled[dressup::GameInfo::managedID()] = ads;
    index->moreButton()->dispatchEventWith(engine::Button::TRIGGERED, true);
    EXPECT_EQ(ads->moreGames, 1);
}

TEST_F(TitleTest, TheTitlePlaysItsMusicAsTheAmbientLoop) {
    App& app = start(540, 960);
    frames(2);
    ASSERT_NE(app.index(), nullptr);
    runtime::SoundChannel* music = dressup::SoundManager::ambientChannel();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->soundName(), "login");
    EXPECT_TRUE(music->isPlaying());
}

}  // namespace
}  // namespace scenestest
