#include <gtest/gtest.h>

#include <algorithm>
#include <any>

#include "MapFixture.h"
#include "engine/TweenEngine.h"
#include "publishing/AdManager.h"
#include "runtime/Sound.h"
#include "scenes/level/DressupScene.h"
#include "scenes/map/WorldMap.h"
#include "support/SilentMp3.h"

namespace maptest {
namespace {

using dressup::Bubble;
using dressup::SceneTypes;
using dressup::WorldMap;
using dressup::WorldMapMap2;

// What the start button pushes, standing in for the level scene.
class LevelStandIn : public dressup::BaseScene {
public:
    explicit LevelStandIn(const dressup::SceneParams& params) : BaseScene(params) { last = this; }
    ~LevelStandIn() override {
        if (last == this) last = nullptr;
    }
    void prefetch() override { prefetched = true; }
    // Records the call before the base class tears the scene down, so a test holding a Ref can
    // still ask whether the map disposed it.
    void dispose() override {
        disposed = true;
        BaseScene::dispose();
    }
    bool prefetched = false, disposed = false;
    static inline LevelStandIn* last = nullptr;  // the newest one alive
};

// The current ad manager, counting the banner removals it is asked for.
class BannerCounter : public dressup::AdManager {
public:
    using AdManager::AdManager;
    void removeBanner() override { ++removed; }
    int removed = 0;
};

// Keeps the opened map and clears the global registrations a test may have made. Assets that
// differ from the shared ones have to be embedded before open(), because the map reads them while
// it loads.
class WorldMapTest : public MapFixture {
protected:
    // The level scene type and the ad manager outlive a test unless they are dropped here. The
    // map's Ref goes before the base class disposes the stage and clears the sound and resource
    // caches.
    void TearDown() override {
        SceneTypes::remove(WorldMap::LEVEL_SCENE);
        dressup::AdManager::resetForTests();
        map_.reset();
        MapFixture::TearDown();
    }
    // Opens the title's map by default; with WorldMap as the template argument it gives the full
    // one with its animations. The result is a plain reference, kept alive by map_ and by the
    // stage, so it must not be used once both have let go of the map.
    template <class Map = WorldMapMap2>
    Map& open() {
        auto map = runtime::make<Map>();
        map_ = map;
        stage_->addChild(map);
        frames(2);  // the private asset set loads on the next frame, its pictures on the workers
        return *map;
    }
    // Takes the 1-based building number, so building(3) is hitAreas()[2]. The point is where the
    // building stands at this moment: work it out again after scrolling.
    engine::Point building(int line) const { return centreOf(*map_->hitAreas()[std::size_t(line - 1)]); }
    /// A point on the map away from the bubble and the buildings.
    static engine::Point beside() { return {4, 796}; }
    // Picks the click by its settings, a single pass at full volume. The pointer belongs to the
    // playing channel, so use it at once and don't keep it.
    static runtime::SoundChannel* clickChannel() {
        for (const auto& channel : runtime::playingChannels())
            if (channel->loops() == 0 && channel->volume() == 1.0f) return channel.get();
        return nullptr;
    }

    Ref<WorldMap> map_;
};

// The map is made by hand instead of through open(), because the first checks need the state
// before any frame has run: music already on, entering picture shown, no ground yet.
TEST_F(WorldMapTest, TheMapPlaysItsMusicAtOnceAndRemovesTheEnteringPictureOnceItIsBuilt) {
    auto map = runtime::make<WorldMapMap2>();
    stage_->addChild(map);
    ASSERT_NE(dressup::SoundManager::ambientChannel(), nullptr);
    EXPECT_TRUE(map->showsLoading());
    EXPECT_EQ(map->ground(), nullptr);
    frames(2);
    EXPECT_FALSE(map->showsLoading());
    ASSERT_NE(map->ground(), nullptr);
    // Ten levels give three sections of 1023 units, 3069 in all, the height the checks below rest
    // on.
    EXPECT_EQ(map->numMaps(), 3);
    EXPECT_EQ(map->gameC().size(), 10u);
    EXPECT_EQ(map->mode(), "map");
    EXPECT_EQ(map->toggleGroup().selectedIndex(), -1);

    // The bottom section, with the first levels, is in view. The 450-unit stage is too narrow for the
    // map at the size that fills its height: the whole width shows, over 800 / (450 / 614) units of height.
    kit::ScrollContainer& view = *map->viewport();
    // 800 * 614 / 450 is about 1091.6 map units, which leaves 3069 - 1091.6 = 1977.4 to scroll.
    const float viewHeight = 800.0f * 614 / 450;
    EXPECT_FLOAT_EQ(view.maxVerticalScrollPosition(), 3069 - viewHeight);
    EXPECT_FLOAT_EQ(view.verticalScrollPosition(), view.maxVerticalScrollPosition());
    EXPECT_EQ(view.horizontalScrollPolicy(), kit::ScrollPolicy::Off);
    EXPECT_FLOAT_EQ(view.viewWidth(), 614);
    EXPECT_FLOAT_EQ(view.viewHeight(), viewHeight);
    EXPECT_NEAR(map->holder()->width(), 450, 0.01);
    // Building 1 starts at 3069 - 200 = 2869, about 892 units below the top of the scrolled view
    // and so within its 1092.
    const auto first = map->hitAreas()[0]->getBounds(nullptr);
    EXPECT_GE(first.y, 0);
    EXPECT_LE(first.bottom(), stage_->stageHeight());

    // Sections first, the high clouds last and untouchable at one section's height.
    engine::Sprite& ground = *map->ground();
    EXPECT_EQ(ground.getChildAt(0)->name(), "sections");
    EXPECT_FLOAT_EQ(ground.getChildAt(0)->height(), 3069);
    const auto* cirrus = ground.getChildAt(-1);
    EXPECT_EQ(cirrus->name(), "Cirrus");
    EXPECT_FLOAT_EQ(cirrus->height(), 1023);
    EXPECT_FALSE(cirrus->touchable());
    EXPECT_EQ(ground.getChildAt(-2), &map->clouds()->cloudLayer());
    EXPECT_EQ(ground.getChildAt(-3), &map->clouds()->shadowLayer());
    EXPECT_EQ(map->clouds()->pairs().size(), 6u);
    // The title's map goes without the animated elements; the full WorldMap has them in a child of
    // this name.
    EXPECT_EQ(ground.getChildByName("mapEffects"), nullptr);
}

// The level's music decodes on the workers while the map shows: it is in the cache with its asset gone.
TEST_F(WorldMapTest, TheLevelsMusicDecodesWhileTheMapShows) {
    runtime::EmbeddedAssets::add({dressup::DressupScene::MUSIC, "sound", testsupport::silentMp3(20)});
    auto map = runtime::make<WorldMapMap2>();
    stage_->addChild(map);
    frames(2);
    runtime::EmbeddedAssets::clear();
    auto music = runtime::Sound::fromEmbedded(dressup::DressupScene::MUSIC);
    EXPECT_TRUE(music);
    runtime::Sound::clearEmbeddedCache();
}

TEST_F(WorldMapTest, SectionsAreCutFromTheGridThreeWideAndStackedWithSectionZeroAtTheBottom) {
    // A picture 2046 high holds two rows of three sections. Eleven levels need a fourth section,
    // which comes from the first column of the second row, so its u is 0 and its v 0.5.
    embedMapAssets(2046);
    embedText("levels.json", levelList(11));
    WorldMap& map = open();
    ASSERT_EQ(map.numMaps(), 4);
    const struct { float u, v; } grid[] = {{0, 0}, {1 / 3.0f, 0}, {2 / 3.0f, 0}, {0, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        const auto& section = *map.maps()[std::size_t(i)];
        EXPECT_FLOAT_EQ(section.y(), float(3 - i) * 1023) << i;
        ASSERT_EQ(section.numChildren(), 1) << i;
        const auto* picture = dynamic_cast<engine::Image*>(section.getChildAt(0));
        ASSERT_NE(picture, nullptr);
        EXPECT_FLOAT_EQ(picture->width(), 614);
        EXPECT_FLOAT_EQ(picture->height(), 1023);
        EXPECT_NEAR(picture->texture()->uvRect().x, grid[i].u, 1e-5) << i;
        EXPECT_NEAR(picture->texture()->uvRect().y, grid[i].v, 1e-5) << i;
    }
    EXPECT_FLOAT_EQ(map.viewport()->verticalScrollPosition(), map.viewport()->maxVerticalScrollPosition());
    EXPECT_FLOAT_EQ(map.viewport()->verticalScrollPosition() + map.viewport()->viewHeight(), 4 * 1023);

    // A picture one row high has no fourth section: it stays empty.
    map_.reset();
    // Embedding again under the same names replaces the pictures. Eleven levels still ask for four
    // sections, but the fourth would start at y 1023 of a picture that ends there.
    embedMapAssets(1023);
    WorldMap& short_ = open();
    EXPECT_EQ(short_.maps()[3]->numChildren(), 0);
    EXPECT_TRUE(logged("has no section 3"));
}

TEST_F(WorldMapTest, TenActiveAndSixGreyedBuildingsStandAtTheirPlacesFromTheBottom) {
    WorldMap& map = open();
    ASSERT_EQ(map.buildings().size(), 16u);
    ASSERT_EQ(map.toggleGroup().numItems(), 16);
    const auto places = dressup::parsePlacement(PLACEMENT);
    for (std::size_t i = 0; i < 16; ++i) {
        const engine::Image& picture = *map.buildings()[i];
        const kit::Radio& hit = *map.hitAreas()[i];
        const bool active = i < 10;
        EXPECT_EQ(picture.texture()->name(), active ? "game_stand" : "game_disabled") << i;
        // A place nearer the right edge than a building's width moves in to the edge (building 2).
        EXPECT_FLOAT_EQ(picture.x(), std::min(places[i].x, 614.0f - 150));
        EXPECT_FLOAT_EQ(picture.y(), 3069 - places[i].y);
        EXPECT_FLOAT_EQ(picture.scaleX(), 0.9f);
        EXPECT_FLOAT_EQ(picture.scaleY(), 0.85f);
        EXPECT_FALSE(picture.touchable());
        EXPECT_FLOAT_EQ(hit.x(), picture.x());
        EXPECT_FLOAT_EQ(hit.y(), picture.y());
        EXPECT_EQ(hit.touchable(), active) << i;
        EXPECT_FALSE(hit.isSelected());
        EXPECT_EQ(map.toggleGroup().getItemIndex(&hit), int(i));
        EXPECT_GT(map.ground()->getChildIndex(&hit), map.ground()->getChildIndex(&picture));
        const auto* skin = dynamic_cast<const engine::Quad*>(hit.currentSkin());
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->color(), 0x0000FFu);
        EXPECT_FLOAT_EQ(skin->alpha(), 0.01f);
        EXPECT_FLOAT_EQ(hit.width(), 150);
    }
    // The first level stands in the bottom section.
    EXPECT_FLOAT_EQ(map.buildings()[0]->y(), 3 * 1023 - 200);
    EXPECT_EQ(map.addBuilding("text", " 12.5", "100")->x(), 12.5f);
}

TEST_F(WorldMapTest, LevelsBeyondThePlacementLinesGetNoBuilding) {
    embedText("placement.txt", "# two places only\n\"a\", 100, 200\n\"b\", 300\n");
    WorldMap& map = open();
    // The comment line counts for nothing and the line without a y still counts, so two of the ten
    // levels find a place and eight are reported.
    ASSERT_EQ(map.buildings().size(), 2u);
    EXPECT_TRUE(map.hitAreas()[1]->touchable());
    // The missing y is 0, the map's bottom edge: the building stands on it, inside the map.
    EXPECT_FLOAT_EQ(map.buildings()[1]->y(), 3069 - 150);
    EXPECT_TRUE(logged("8 levels have no building place"));
}

TEST_F(WorldMapTest, TappingABuildingClicksBurstsAndOpensItsBubble) {
    // The click is read as a file from ResManager, and it has to be there before the tap that
    // plays it.
    dressup::ResManager::addFile(dressup::mapassets::CLICK_SOUND, *testsupport::silentMp3(20));
    WorldMap& map = open();
    tap(building(3));
    EXPECT_EQ(map.toggleGroup().selectedIndex(), 2);
    EXPECT_EQ(map.mode(), "dialog");
    ASSERT_NE(map.bubble(), nullptr);
    EXPECT_EQ(map.getChildAt(-1), map.bubble());
    EXPECT_EQ(map.bubble()->introIndex(), 2);
    EXPECT_TRUE(logged("MAP: building 3 selected"));
    run(300);
    EXPECT_EQ(map.bubble()->textField().text(), introOf(3));
    EXPECT_TRUE(map.bubble()->startButton()->visible());

    frames(3);
    EXPECT_NE(clickChannel(), nullptr);

    engine::MovieClip& burst = *map.clickEffect();
    EXPECT_FLOAT_EQ(burst.fps(), 40);
    EXPECT_FLOAT_EQ(burst.scaleX(), 1.7f);
    // Building 3 stands at 395 and 3069 - 593 = 2476, which puts the burst at 300 and 2381.
    EXPECT_FLOAT_EQ(burst.x(), map.hitAreas()[2]->x() - 95);
    EXPECT_FLOAT_EQ(burst.y(), map.hitAreas()[2]->y() - 95);
    EXPECT_FALSE(burst.loop());
    // Two frames at 40 per second: long over, so it has taken itself off.
    EXPECT_EQ(burst.parent(), nullptr);
    EXPECT_FALSE(burst.visible());
}

TEST_F(WorldMapTest, ALevelWithItsOwnShopPictureShowsItAndTheOthersTheCommonShop) {
    // Replaces the fixture's atlas before the map is opened. game_stand3 and game_stand12 are
    // pictures named after a building number; with ten levels, building 3 is active and building
    // 12 is not.
    embedAtlas("clickEffect", 600, 180,
               region("game_stand", 0, 0, 167, 176) + region("game_disabled", 170, 0, 167, 176) +
                   region("game_stand3", 340, 0, 167, 176) + region("game_stand12", 340, 0, 167, 176) +
                   region("game_clickeffect_0001", 510, 0, 20, 20));
    WorldMap& map = open();
    for (std::size_t i = 0; i < 16; ++i) {
        // Building 12 is greyed: a picture of its own does not open it.
        const std::string expected = i == 2 ? "game_stand3" : i < 10 ? "game_stand" : "game_disabled";
        EXPECT_EQ(map.buildings()[i]->texture()->name(), expected) << i;
    }
}

TEST_F(WorldMapTest, TheBubbleNeverCoversTheShopThatWasTapped) {
    dressup::ResManager::addFile(dressup::mapassets::CLICK_SOUND, *testsupport::silentMp3(20));
    WorldMap& map = open();
    kit::ScrollContainer& view = *map.viewport();
    const float viewHeight = view.viewHeight();
    int opened = 0;
    // Each shop near the bottom, in the middle and near the top of the view (where the scroll allows).
    for (int line = 1; line <= 10; ++line)
        for (const float at : {0.8f, 0.5f, 0.2f}) {
            SCOPED_TRACE("building " + std::to_string(line) + " at " + std::to_string(at));
            const engine::Image& shop = *map.buildings()[std::size_t(line - 1)];
            // Scrolls so that the shop's centre sits at the chosen share of the view. Building 1's
            // centre at about 2944 would ask for 2944 - 873 = 2071 at 0.8, past the end, so the
            // scroll is held at 1977 and the shop sits lower than asked.
            view.setVerticalScrollPosition(std::clamp(shop.y() + shop.height() / 2 - viewHeight * at, 0.0f,
                                                      view.maxVerticalScrollPosition()));
            const engine::Point centre = building(line);
            if (centre.y <= 0 || centre.y >= stage_->stageHeight()) continue;
            tap(centre);
            ASSERT_EQ(map.mode(), "dialog");
            run(400);
            Bubble& bubble = *map.bubble();
            const engine::Rectangle place = shop.getBounds(&map);
            for (const engine::DisplayObject* part :
                 {static_cast<const engine::DisplayObject*>(bubble.background()),
                  static_cast<const engine::DisplayObject*>(bubble.closeButton())}) {
                const engine::Rectangle drawn = part->getBounds(&map);
                EXPECT_TRUE(drawn.intersection(place).isEmpty())
                    << drawn.x << "," << drawn.y << " " << drawn.width << "x" << drawn.height << " over "
                    << place.x << "," << place.y;
                EXPECT_GE(drawn.y, 0);
                EXPECT_LE(drawn.y + drawn.height, stage_->stageHeight());
            }
            EXPECT_GE(bubble.scaleX(), Bubble::MIN_SCALE);
            tap(centreOf(*bubble.closeButton()));
            run(400);
            // Each round has to end on the bare map; a bubble left open would take the next tap
            // and close.
            ASSERT_EQ(map.mode(), "map");
            ++opened;
        }
    // Every shop in view at least once, most of them at each of the three heights.
    EXPECT_GE(opened, 20);
}

TEST_F(WorldMapTest, ClickBurstStartsOnTopOfTheGroundFromItsFirstFrame) {
    WorldMap& map = open();
    tap(building(2));
    // Looked at right after the tap, since the burst lasts only 2 / 40 of a second and then leaves
    // the ground.
    engine::MovieClip& burst = *map.clickEffect();
    EXPECT_EQ(burst.parent(), map.ground());
    EXPECT_EQ(map.ground()->getChildAt(-1), &burst);
    EXPECT_TRUE(burst.visible());
    EXPECT_TRUE(burst.isPlaying());
}

TEST_F(WorldMapTest, AnInactiveBuildingTakesNoTap) {
    WorldMap& map = open();
    map.viewport()->setVerticalScrollPosition(1000);  // building 11 in view
    // Building 11 begins at 3069 - 1953 = 1116, so scrolling to 1000 leaves it 116 units below the
    // top of the view.
    const auto at = building(11);
    ASSERT_GT(at.y, 0);
    ASSERT_LT(at.y, stage_->stageHeight());
    tap(at);
    EXPECT_EQ(map.toggleGroup().selectedIndex(), -1);
    EXPECT_EQ(map.mode(), "map");
    EXPECT_EQ(map.bubble(), nullptr);
}

TEST_F(WorldMapTest, AnyTouchClosesTheBubbleTowardsItsCentreAndClearsTheSelectionSoTheBuildingWorksAgain) {
    WorldMap& map = open();
    // One map serves all three rounds, so each later opening also shows that the earlier close
    // really cleared the selection.
    for (const char* where : {"beside", "closeButton", "card"}) {
        SCOPED_TRACE(where);
        tap(building(3));
        ASSERT_EQ(map.mode(), "dialog");
        run(400);
        Bubble& bubble = *map.bubble();
        // The scale it opened at: smaller than the usual one where the building leaves little room.
        const float x = bubble.x(), y = bubble.y(), shownScale = bubble.scaleX();
        const std::string place = where;
        const auto at = place == "beside"        ? beside()
                        : place == "closeButton" ? centreOf(*bubble.closeButton())
                                                 : centreOf(*bubble.background());
        // Sent by hand and not through tap(): the press alone must close the bubble, and mode()
        // changes at once while the picture is still on the map.
        touches_->enqueue(0, engine::TouchPhase::Began, at.x, at.y, now_);
        EXPECT_EQ(map.mode(), "map");
        EXPECT_EQ(bubble.parent(), &map);
        frames(1);
        touches_->enqueue(0, engine::TouchPhase::Ended, at.x, at.y, now_);
        // Backing off first: the bubble swells a little before it shrinks.
        EXPECT_GT(bubble.scaleX(), shownScale);
        run(300);
        EXPECT_EQ(bubble.parent(), nullptr);
        EXPECT_FLOAT_EQ(bubble.scaleX(), 0.6f);
        // The bubble ends half its reported size to the right of and below where it stood, the
        // point it shrinks towards.
        EXPECT_NEAR(bubble.x(), x + Bubble::REPORTED_WIDTH / 2, 1e-3);
        EXPECT_NEAR(bubble.y(), y + Bubble::REPORTED_HEIGHT / 2, 1e-3);
        EXPECT_EQ(map.toggleGroup().selectedIndex(), -1);
        EXPECT_TRUE(map.visible());
    }
    // The scene type is not registered here, so a wrongly started level would have left a message
    // with this name.
    EXPECT_FALSE(logged("DressupScene"));
}

TEST_F(WorldMapTest, OnlyTheStartButtonOpensTheLevelOfTheSelectedBuilding) {
    for (const bool registered : {false, true}) {
        SCOPED_TRACE(registered ? "level scene registered" : "no level scene");
        if (registered)
            SceneTypes::add<LevelStandIn>(WorldMap::LEVEL_SCENE);
        else
            SceneTypes::remove(WorldMap::LEVEL_SCENE);
        WorldMap& map = open();
        tap(building(3));
        run(400);
        tap(centreOf(*map.bubble()->startButton()));
        EXPECT_EQ(map.childScene(), nullptr);  // the bubble shrinks first
        // with the level already loading behind it
        LevelStandIn* prepared = registered ? LevelStandIn::last : nullptr;
        if (registered) {
            ASSERT_NE(prepared, nullptr);
            // prefetch() has run but the level is on no stage yet; it goes there once the bubble
            // has finished closing.
            EXPECT_TRUE(prepared->prefetched);
            EXPECT_EQ(prepared->parent(), nullptr);
        }
        run(300);
        EXPECT_EQ(map.toggleGroup().selectedIndex(), -1);
        if (registered) {
            auto* level = dynamic_cast<LevelStandIn*>(map.childScene());
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level, prepared);
            ASSERT_EQ(level->params().size(), 1u);
            EXPECT_EQ(std::any_cast<std::string>(level->params()[0]), levelFolder(3));
            EXPECT_FALSE(map.visible());
            // The level goes beside the map and not into it, since the map itself is hidden while
            // the level runs.
            EXPECT_EQ(level->parent(), stage_.get());
        } else {
            EXPECT_TRUE(
                logged("scene type DressupScene is not available (dress level " + levelFolder(3) + ")"));
            EXPECT_TRUE(map.visible());
        }
        map_.reset();
        stage_->removeChildren(0, -1, true);
    }
}

TEST_F(WorldMapTest, AMapLeftWhileTheBubbleClosesDisposesTheLevelItStartedLoading) {
    SceneTypes::add<LevelStandIn>(WorldMap::LEVEL_SCENE);
    WorldMap& map = open();
    tap(building(3));
    run(400);
    tap(centreOf(*map.bubble()->startButton()));
    Ref<LevelStandIn> prepared(LevelStandIn::last);
    ASSERT_NE(prepared, nullptr);
    ASSERT_TRUE(prepared->prefetched);
    // The close has not run out, so the level has no parent yet and the stage cannot reach it: the
    // map has to dispose it.
    map_.reset();
    stage_->removeChildren(0, -1, true);  // disposes the map
    EXPECT_TRUE(prepared->disposed);
}

TEST_F(WorldMapTest, ABuildingTappedWhileTheBubbleClosesNeitherChangesTheLevelNorOpensItsBubble) {
    SceneTypes::add<LevelStandIn>(WorldMap::LEVEL_SCENE);
    for (const bool onStart : {true, false}) {
        SCOPED_TRACE(onStart ? "closed by the start button" : "closed beside the bubble");
        WorldMap& map = open();
        tap(building(3));
        run(400);
        tap(onStart ? centreOf(*map.bubble()->startButton()) : beside());
        ASSERT_EQ(map.mode(), "map");
        tap(building(1));  // well within the close
        // Index 2 is still building 3: the tap on building 1 came during the close and must not
        // get through to the bubble.
        EXPECT_EQ(map.bubble()->introIndex(), 2);
        run(300);
        EXPECT_EQ(map.toggleGroup().selectedIndex(), -1);
        EXPECT_EQ(map.bubble()->parent(), nullptr);
        auto* level = dynamic_cast<LevelStandIn*>(map.childScene());
        if (onStart) {
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(std::any_cast<std::string>(level->params()[0]), levelFolder(3));
        } else {
            EXPECT_EQ(level, nullptr);
            tap(building(1));  // once closed, the building works again
            EXPECT_EQ(map.bubble()->introIndex(), 0);
            EXPECT_EQ(map.mode(), "dialog");
        }
        map_.reset();
        stage_->removeChildren(0, -1, true);
    }
}

TEST_F(WorldMapTest, ReturningFromALevelRestartsTheMapMusicAndHidesTheBanner) {
    SceneTypes::add<LevelStandIn>(WorldMap::LEVEL_SCENE);
    auto ads = runtime::make<BannerCounter>("game");
    dressup::AdManager::instance = ads.get();
    WorldMap& map = open();
    map.switchScene("dress", levelFolder(5));
    ASSERT_NE(map.childScene(), nullptr);
    EXPECT_FALSE(map.visible());
    dressup::SoundManager::playAmbient(dressup::SoundType{"map"});  // a level's music would play here
    // Holding the channel keeps its address from being used again, so the later comparison really
    // tells a new channel from the old one.
    Ref<runtime::SoundChannel> levelMusic(dressup::SoundManager::ambientChannel());

    map.popScene();
    EXPECT_EQ(map.childScene(), nullptr);
    EXPECT_TRUE(map.visible());
    ASSERT_NE(dressup::SoundManager::ambientChannel(), nullptr);
    EXPECT_NE(dressup::SoundManager::ambientChannel(), levelMusic.get());
    EXPECT_TRUE(dressup::SoundManager::ambientChannel()->isPlaying());
    EXPECT_FALSE(levelMusic->isPlaying());
    EXPECT_EQ(ads->removed, 1);
    // The counter belongs to this test, so the global manager is taken back before it ends.
    dressup::AdManager::instance = nullptr;
}

TEST_F(WorldMapTest, TheFullMapLoopsElevenElementsInAHolderAboveTheCloudsAndBelowTheHighClouds) {
    WorldMap& map = open<WorldMap>();
    auto* effects = dynamic_cast<engine::Sprite*>(map.ground()->getChildByName("mapEffects"));
    ASSERT_NE(effects, nullptr);
    EXPECT_EQ(map.ground()->getChildIndex(effects), map.ground()->numChildren() - 2);
    EXPECT_FLOAT_EQ(effects->scaleX(), 1.124f);
    EXPECT_FLOAT_EQ(effects->scaleY(), 1.124f);
    // Heights are given from the bottom, as in the placement file: tube stands at 3069 - 2434 =
    // 635. These are the holder's own units, before its scale of 1.124.
    const struct {
        const char* name;
        float fps, x, fromBottom;
    } table[] = {{"tube", 24, 7, 2434},    {"镜纸", 12, 6, 2434},   {"海豚", 24, 165, 1582},
                 {"青蛙", 24, 330, 1380},  {"云1", 6, 330, 1280},   {"云2", 6, 130, 880},
                 {"云3", 6, 440, 1080},    {"蜻蜓1", 24, 180, 550}, {"蜻蜓2", 24, 180, 1880},
                 {"蝴蝶2", 24, 440, 2080}, {"蝴蝶1", 24, 380, 1180}};
    ASSERT_EQ(effects->numChildren(), 11);
    for (int i = 0; i < 11; ++i) {
        const auto* clip = dynamic_cast<engine::MovieClip*>(effects->getChildAt(i));
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->frameTexture(0)->name(), std::string(table[i].name) + "_0001");
        EXPECT_FLOAT_EQ(clip->fps(), table[i].fps);
        EXPECT_FLOAT_EQ(clip->x(), table[i].x);
        EXPECT_FLOAT_EQ(clip->y(), 3069 - table[i].fromBottom);
        EXPECT_TRUE(clip->loop());
        // A clip moves on only while something advances it; one left out of the juggler would
        // stand on its first frame.
        EXPECT_TRUE(engine::juggler().contains(clip));
    }
}

TEST_F(WorldMapTest, TheTitlesMapIsRegisteredByName) {
    // The scene is created from its name alone and never put on a stage, so the test has to
    // dispose it itself.
    dressup::registerGameSceneTypes();
    auto scene = SceneTypes::create("WorldMapMap2");
    EXPECT_NE(dynamic_cast<WorldMapMap2*>(scene.get()), nullptr);
    scene->dispose();
}

}  // namespace
}  // namespace maptest
