/*
 * Drives a dress-up level from entering it on the map to leaving it, and checks what each way
 * through loads, shows and gives back. A scene holds a LevelRoot whose phase starts at Loading,
 * turns to Ready with a GameScreen or to Failed with a failure panel, and ends at Disposed. The
 * tests lean on state shared across the process: the ResManager list and its marks, the package
 * kept by GuiLibrary, CustomAlert::instance and AdManager::bannerDisabled. Leak checks compare two
 * footprint() values, so the order of warm-up visit, first footprint and release of the last Ref
 * decides what they prove.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "LevelFixture.h"
#include "dressup/screen/GameScreen.h"
#include "resources/ResLoader.h"
#include "resources/qdrx/Qdrx.h"
#include "runtime/Notifications.h"
#include "runtime/SharedObject.h"
#include "scenes/level/StandaloneRoot.h"

namespace leveltest {
namespace {

using dressup::CustomAlert;
using dressup::DressupScene;
using dressup::GameScreen;
using dressup::LevelRoot;
using dressup::ResManager;

// A null object counts as off the stage, so CustomAlert::instance.get() can be passed even when no
// alert exists.
bool onStage(const engine::DisplayObject* object) {
    return object && object->stage() != nullptr;
}

// Replaces whatever the file held. The temporary stream is flushed and closed at the end of the
// statement, so the whole text is on disk before a level starts to load it.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class LevelSceneTest : public LevelFixture {
protected:
    // A returning player: the first visit's how-to-play dialog would cover the cat these tests tap.
    void SetUp() override {
        LevelFixture::SetUp();
        runtime::Ref<runtime::SharedObject> store =
            runtime::SharedObject::getLocal(dressup::LandingScreen::STORE);
        store->set(dressup::LandingScreen::FIRST, true);
        store->set(dressup::DressHint::DRESSED, true);
    }

    /// Taps the tutorial cat, then the dialog's OK (or cancel) button, and lets the dialog close.
    void answerGoBack(DressupScene& scene, bool confirm) {
        // The cat opens the confirm dialog rather than leaving at once. The assertion after it
        // returns from this helper only, so a caller still runs on and has to check the outcome
        // itself.
        tap(*scene.levelRoot()->gameScreen()->cat);
        ASSERT_TRUE(onStage(CustomAlert::instance.get())) << "the confirm dialog is not shown";
        // Leaving the level clears CustomAlert::instance, so a local reference keeps the alert and
        // its buttons alive while the tap is handled.
        Ref<CustomAlert> alert = CustomAlert::instance;
        // The cast makes DisplayObject& the type of the whole conditional, so either button can be
        // handed to tap().
        tap(confirm ? static_cast<engine::DisplayObject&>(*alert->okButton) : *alert->cancelButton);
        steps(60);
    }
    /// The textures of the GUI package held by the library: one a picture of the bundle.
    static int guiPackageTextures() {
        // Without a held package the result is 0, so the count can be added to a footprint whether
        // or not the package has been loaded. Only queued paths ending in lower-case ".png" count.
        auto set = dressup::GuiLibrary::getAssetManager("assets/res.zip");
        int pictures = 0;
        if (set)
            for (const auto& [name, path] : set->queued()) pictures += path.ends_with(".png") ? 1 : 0;
        return pictures;
    }
    /// Enters a level, waits for it to be ready and goes back to the map.
    void visitOnce(const std::string& folder) {
        // A null scene means the level did not get ready; the assertion then returns before the
        // dereference below.
        DressupScene* scene = enterAndLoad(folder);
        ASSERT_NE(scene, nullptr) << folder;
        answerGoBack(*scene, true);
    }
};

TEST_F(LevelSceneTest, ALevelLoadsItsFilesAfterTheMarkAndUncoversOneSecondAfterGameReady) {
    // Set to true first, so that finding it false after enter() proves that entering the level
    // cleared it.
    dressup::AdManager::bannerDisabled = true;
    // Negative means "not announced yet"; the check for at least 0 further down therefore proves
    // that the event fired.
    double readyAt = -1;
    auto ready = runtime::nativeNotifications().addEventListener(
        "gameReady", [&](runtime::Event&) { readyAt = runtime::getTimer(); });
    // Taken before entering. The mark must later sit at exactly this position, in front of
    // everything the level registers, or leaving would release too little or too much.
    const std::size_t logBefore = ResManager::registrationCount();

    auto& scene = enter(LEVEL_3);
    EXPECT_FALSE(dressup::AdManager::bannerDisabled);
    EXPECT_EQ(ResManager::getResourceType("a.qdr"), dressup::resType<dressup::Qdrx>());
    EXPECT_EQ(ResManager::getResourceType("a.zip"), dressup::resType<dressup::BundleRes>());
    EXPECT_EQ(dressup::GuiLibrary::guiName, "gui_lumo");
    EXPECT_EQ(dressup::GuiLibrary::resPath, "lumoassets/gui_lumo/");
    LevelRoot* root = scene.levelRoot();
    EXPECT_EQ(root->assetPath(), LEVEL_3);
    EXPECT_EQ(root->qdrPath(), std::string(LEVEL_3) + "/work.qdr");
    EXPECT_EQ(root->resPath(), "assets/res.zip");
    // On the stage at once, so the loading has begun with the mark, every file at the same time.
    EXPECT_EQ(root->phase(), LevelRoot::Phase::Loading);
    EXPECT_EQ(root->loadingPath(), root->qdrPath());
    // The five are work.qdr, bg.jpg, idea.png, headmask.png and the GUI bundle, the same files
    // looked up in resList once the level is ready.
    EXPECT_EQ(dressup::ResLoader::getInstance(ResManager::DEFAULT_LOADER)->resLoadingList.size(), 5u);
    EXPECT_EQ(ResManager::markPosition(), logBefore);
    EXPECT_FALSE(map->visible());

    // Waits for the end of Loading instead of for Ready, so a failed load ends the wait at once
    // and shows up in the next assertion. A negative result means the condition was never met.
    ASSERT_GE(stepUntil([&] { return root->phase() != LevelRoot::Phase::Loading; }), 0);
    ASSERT_EQ(root->phase(), LevelRoot::Phase::Ready);
    EXPECT_GE(readyAt, 0);
    // Holding each name as a std::string makes LEVEL_3 + file a string concatenation.
    for (const std::string file : {"/work.qdr", "/bg.jpg", "/idea.png", "/headmask.png"})
        EXPECT_TRUE(ResManager::resList.contains(LEVEL_3 + file)) << file;
    EXPECT_TRUE(ResManager::resList.contains("assets/res.zip"));
    EXPECT_NE(dressup::HowToPlay::instance, nullptr);
    EXPECT_NE(CustomAlert::instance, nullptr);

    GameScreen* screen = root->gameScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->parent(), root);
    EXPECT_EQ(screen->mode(), GameScreen::GAME);
    EXPECT_EQ(screen->scenario, GameScreen::MODULE);
    EXPECT_TRUE(screen->initialized);
    // The background is also the splash and the title: one texture, so one copy of its pixels.
    ASSERT_NE(screen->bg(), nullptr);
    EXPECT_EQ(screen->splash()->texture(), screen->bg()->texture());
    EXPECT_EQ(screen->title()->texture(), screen->bg()->texture());
    EXPECT_NE(screen->idea()->texture(), screen->bg()->texture());

    // The screen lies above the entering image for the whole second after "gameReady".
    ASSERT_TRUE(scene.showsLoading());
    // A lower child index is drawn first, so the entering image is still there but lies beneath
    // the level.
    EXPECT_LT(scene.getChildIndex(dressup::DeferedScene::enteringImage()), scene.getChildIndex(root));
    // The two waits bracket the 1000 ms mark. Each ends on the first step at or past its time, so
    // the first may overshoot by just under 50 ms and still see the image, while the second begins
    // looking 40 ms after the image should have gone.
    stepUntil([&] { return runtime::getTimer() >= readyAt + 950; });
    EXPECT_TRUE(scene.showsLoading());
    stepUntil([&] { return runtime::getTimer() >= readyAt + 1040; });
    EXPECT_FALSE(scene.showsLoading());
    EXPECT_FALSE(scene.backButton()->visible());
    // The listener writes to readyAt by reference, so it must not outlive this function.
    runtime::nativeNotifications().removeEventListener(ready);
}

TEST_F(LevelSceneTest, DecliningTheConfirmKeepsTheLevelAndConfirmingReturnsToTheMapReleasingIt) {
    visitOnce(LEVEL_1);  // the GUI package stays from the first level on
    // Measured after the warm-up visit, so the kept GUI package is part of both footprints and
    // cancels out.
    const Footprint before = footprint();
    DressupScene* scene = enterAndLoad(LEVEL_3);
    ASSERT_NE(scene, nullptr);
    // Once the map lets go of the scene this is what keeps the object valid, so that isDisposed()
    // can still be asked after leaving.
    Ref<DressupScene> hold(scene);

    tap(*scene->levelRoot()->gameScreen()->cat);
    ASSERT_TRUE(onStage(CustomAlert::instance.get()));
    EXPECT_EQ(CustomAlert::instance->titleField->text(), DressupScene::CONFIRM_TITLE);
    EXPECT_EQ(CustomAlert::instance->contentField->text(), DressupScene::CONFIRM_TEXT);
    // Declining must close the dialog and nothing else: the same scene stays the map's child and
    // its screen stays in GAME mode, ready for the second attempt below.
    tap(*CustomAlert::instance->cancelButton);
    steps(60);
    EXPECT_FALSE(onStage(CustomAlert::instance.get()));
    EXPECT_EQ(map->childScene(), scene);
    EXPECT_EQ(scene->levelRoot()->gameScreen()->mode(), GameScreen::GAME);

    answerGoBack(*scene, true);
    EXPECT_EQ(map->childScene(), nullptr);
    EXPECT_TRUE(map->visible());
    EXPECT_TRUE(hold->isDisposed());
    EXPECT_EQ(CustomAlert::instance, nullptr);
    // The library and resList hold the bundle separately: the decoded package outlives the level,
    // while no resource entry for it remains.
    EXPECT_TRUE(dressup::GuiLibrary::holds("assets/res.zip"));
    EXPECT_FALSE(ResManager::resList.contains("assets/res.zip"));
    hold = nullptr;  // the textures live as long as anything holds the disposed tree
    EXPECT_EQ(footprint(), before);
}

TEST_F(LevelSceneTest, TwentyVisitsGiveBackEverythingTheyLoadedButTheGuiPackageOfTheFirst) {
    // The baseline from before any package is loaded; the first visit is measured against it, the
    // later visits against the footprint that follows.
    const Footprint empty = footprint();
    visitOnce(LEVEL_3);
    // What the first visit keeps for the run: the decoded GUI package (its atlas textures), nothing else.
    const Footprint before = footprint();
    EXPECT_EQ(before.registered, empty.registered);
    // Guards the next check: with a count of 0 it would pass even if no package had been kept.
    EXPECT_GE(guiPackageTextures(), 1);
    EXPECT_EQ(before.textures, empty.textures + guiPackageTextures());
    for (int visit = 0; visit < 20; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit + 1));
        // Even passes enter LEVEL_3 and odd ones LEVEL_1, ten visits each, so a level is never
        // entered twice running within the loop.
        DressupScene* scene = enterAndLoad(visit % 2 ? LEVEL_1 : LEVEL_3);
        ASSERT_NE(scene, nullptr);
        // The kept package serves the level: its bundle is not read again.
        ASSERT_FALSE(ResManager::resList.contains("assets/res.zip"));
        // Both counts must rise while the level is open; otherwise the equality after leaving
        // would hold for a level that had loaded nothing.
        ASSERT_GT(footprint().registered, before.registered);
        ASSERT_GT(footprint().textures, before.textures);
        answerGoBack(*scene, true);
        ASSERT_EQ(map->childScene(), nullptr);
        // Each visit is compared with the same baseline, and the assertion stops at the first one
        // that leaves something behind, so the trace names the visit at fault.
        ASSERT_EQ(footprint(), before);
    }
}

TEST_F(LevelSceneTest, AStoppedChainShowsTheFailurePanelWhoseButtonReturnsAndAGoodLevelLoadsAfter) {
    // One way to break a level. spoil receives the folder of the level made for the case and the
    // app folder, because the last case damages the shared assets instead of the level.
    struct Case {
        const char* name;
        const char* failedFile;  // relative to the level folder; empty: the GUI bundle
        std::function<void(const std::filesystem::path& level, const std::filesystem::path& app)> spoil;
    };
    // The GUI bundle case has to stay last: it empties GuiLibrary and swaps the assets folder,
    // whereas the cases before it rely on the package that is already held.
    const Case cases[] = {
        {"missing bundle", "/work.qdr",
         [](auto& level, auto&) { std::filesystem::remove(level / "work.qdr"); }},
        {"bundle that is no zip", "/work.qdr",
         [](auto& level, auto&) { writeFile(level / "work.qdr", "no zip"); }},
        {"undecodable background", "/bg.jpg",
         [](auto& level, auto&) { writeFile(level / "bg.jpg", "no jpeg"); }},
        {"missing head mask", "/headmask.png",
         [](auto& level, auto&) { std::filesystem::remove(level / "headmask.png"); }},
        {"missing GUI bundle", "",
         [](auto&, auto& app) {
             // A first run's level, before any package was loaded, in an assets folder without res.zip.
             dressup::GuiLibrary::clear();
             // The link's target is read before the link goes. remove() deletes just the link,
             // after which a real folder of the same name is filled with one link for each entry
             // except res.zip.
             const auto baked = std::filesystem::read_symlink(app / "assets");
             std::filesystem::remove(app / "assets");
             std::filesystem::create_directories(app / "assets");
             for (const auto& entry : std::filesystem::directory_iterator(baked))
                 if (entry.path().filename() != "res.zip")
                     std::filesystem::create_symlink(entry.path(), app / "assets" / entry.path().filename());
         }},
    };
    visitOnce(LEVEL_1);  // the package is held: no GUI load is still running when a level fails
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "BROKEN-" + std::to_string(++n);
        // Builds the level from LEVEL_3 under a new name for each case, BROKEN-1, BROKEN-2 and so
        // on, and lets the case spoil it, so LEVEL_3 itself stays intact for the good load at the
        // end.
        makeLevel(folder, LEVEL_3,
                  [&](const std::filesystem::path& level) { c.spoil(level, appDir.path()); });
        // Taken after the spoiling, so that the package dropped by the last case is already gone
        // from the baseline.
        const Footprint before = footprint();
        // The path as the log is expected to name it, for instance "BROKEN-1/work.qdr" for the
        // first case.
        const std::string failed = *c.failedFile ? folder + c.failedFile : "assets/res.zip";

        auto& scene = enter(folder);
        Ref<DressupScene> hold(&scene);
        ASSERT_GE(stepUntil([&] { return scene.levelRoot()->phase() != LevelRoot::Phase::Loading; }), 0);
        EXPECT_EQ(scene.levelRoot()->phase(), LevelRoot::Phase::Failed);
        EXPECT_TRUE(logged("LEVEL: " + failed + ": ")) << failed;
        dressup::LoadFailedPanel* panel = scene.failurePanel();
        ASSERT_NE(panel, nullptr);
        // The highest child index is drawn last, so the panel lies above everything else in the
        // scene.
        EXPECT_EQ(scene.getChildIndex(panel), scene.numChildren() - 1);
        EXPECT_FALSE(scene.showsLoading()) << "no \"entering\" beneath the failure";
        EXPECT_EQ(panel->titleField()->text(), "关卡加载失败");
        EXPECT_EQ(panel->messageField()->text(), "请返回地图后重试");
        EXPECT_EQ(scene.levelRoot()->gameScreen(), nullptr);

        // A failed level leaves without the confirm dialog, so two steps are enough here, against
        // the sixty of answerGoBack().
        tap(*panel->backButton());
        steps(2);
        EXPECT_EQ(map->childScene(), nullptr);
        EXPECT_TRUE(hold->isDisposed());
        // The disposed tree still holds its textures, so the last reference has to go before the
        // footprints are compared.
        hold = nullptr;
        EXPECT_EQ(footprint(), before);
    }
    // The assets folder of the last case comes back; a good level then loads as ever.
    std::filesystem::remove_all(appDir / "assets");
    // remove_all() deletes the links inside the folder without following them, so the real assets
    // are untouched. The folder must be gone first, since create_symlink() fails on an existing
    // path.
    std::filesystem::create_symlink(std::filesystem::path(DRESSUP_APP_DIR) / "assets", appDir / "assets");
    DressupScene* good = enterAndLoad(LEVEL_3);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->failurePanel(), nullptr);
}

TEST_F(LevelSceneTest, APrefetchedLevelLoadsOffTheStageAndIsBuiltAndAnnouncedOnlyOnceShown) {
    int readies = 0;
    auto ready =
        runtime::nativeNotifications().addEventListener("gameReady", [&](runtime::Event&) { ++readies; });
    // The two passes cover both ends of a prefetched scene: pushed and left by the player, or
    // dropped without having been shown.
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "pushed once loaded" : "never pushed");
        readies = 0;
        // Set again on each pass, because pushing the scene in the first one clears it.
        dressup::AdManager::bannerDisabled = true;
        auto scene = runtime::make<dressup::DressupScene>(LEVEL_3);
        scene->prefetch();
        LevelRoot* root = scene->levelRoot();
        EXPECT_EQ(root->phase(), LevelRoot::Phase::Loading);
        // The phase remains Loading until the scene is shown, so the end of the loading shows only
        // in an empty loadingPath().
        ASSERT_GE(stepUntil([&] { return root->loadingPath().empty(); }), 0);
        // Further steps give a premature build or "gameReady" the chance to happen before it is
        // ruled out.
        steps(3);
        // Every file is there, but nothing is built or announced, and the level's banner waits.
        EXPECT_EQ(root->phase(), LevelRoot::Phase::Loading);
        EXPECT_EQ(root->gameScreen(), nullptr);
        EXPECT_EQ(readies, 0);
        EXPECT_TRUE(dressup::AdManager::bannerDisabled);
        EXPECT_TRUE(ResManager::resList.contains(LEVEL_3 + std::string("/bg.jpg")));
        if (shown) {
            map->pushScene(scene);
            // No step runs between the push and these checks: building the screen, announcing it
            // and releasing the banner all happen inside pushScene().
            EXPECT_EQ(root->phase(), LevelRoot::Phase::Ready);
            EXPECT_EQ(readies, 1);
            EXPECT_NE(root->gameScreen(), nullptr);
            EXPECT_TRUE(scene->showsLoading());
            EXPECT_FALSE(dressup::AdManager::bannerDisabled);
            answerGoBack(*scene, true);
        } else {
            // The map never had this scene, so the test disposes of it and the files it prefetched
            // must go with it.
            scene->dispose();
        }
        steps(3);
        for (const std::string file : {"/work.qdr", "/bg.jpg", "/idea.png", "/headmask.png"})
            EXPECT_FALSE(ResManager::resList.contains(LEVEL_3 + file)) << file;
    }
    runtime::nativeNotifications().removeEventListener(ready);
}

TEST_F(LevelSceneTest, ARootLeftBeforeItReachedTheStageReleasesNothingOfAnEarlierMark) {
    // The resource is added above this mark. A root that released back to the latest mark without
    // having set its own would take earlier.txt with it.
    ResManager::mark();
    ResManager::addRes(runtime::make<dressup::Res>("earlier.txt"));
    auto root = runtime::make<LevelRoot>("", "", LEVEL_3);
    EXPECT_EQ(root->resPath(), "res.zip");
    EXPECT_EQ(root->qdrPath(), "work.qdr");
    root->dispose();
    EXPECT_TRUE(ResManager::resList.contains("earlier.txt"));
    EXPECT_EQ(root->phase(), LevelRoot::Phase::Disposed);
}

TEST_F(LevelSceneTest, TheStandaloneRootBuildsFromTheEmbeddedPicturesWithoutLevelPictures) {
    // The first test finds these same values after entering a scene. No scene is entered here, so
    // the test sets them and the qdr mapping by hand before the root loads.
    dressup::GuiLibrary::guiName = "gui_lumo";
    dressup::GuiLibrary::resPath = "lumoassets/gui_lumo/";
    ResManager::mapResource("qdr", dressup::resType<dressup::Qdrx>());
    const Footprint before = footprint();
    auto standalone =
        runtime::make<dressup::StandaloneRoot>("assets/res.zip", std::string(LEVEL_3) + "/work.qdr");
    // The root has to be on the stage to load, and no DressupScene is there to put it there.
    root->addChild(standalone);
    ASSERT_GE(stepUntil([&] { return standalone->phase() != LevelRoot::Phase::Loading; }), 0);
    ASSERT_EQ(standalone->phase(), LevelRoot::Phase::Ready);
    EXPECT_FALSE(ResManager::resList.contains(std::string(LEVEL_3) + "/bg.jpg"));
    GameScreen* screen = standalone->gameScreen();
    EXPECT_EQ(screen->scenario, GameScreen::STANDALONE);
    EXPECT_EQ(screen->mode(), GameScreen::GAME);
    const auto splash = dressup::embeddedPicture(dressup::StandaloneRoot::SPLASH);
    // Textures are measured in stage units, so the embedded picture's pixel width is divided by
    // PICTURE_SCALE.
    EXPECT_FLOAT_EQ(screen->splash()->texture()->width(), splash->width() / GameScreen::PICTURE_SCALE);
    standalone->removeFromParent();
    standalone->dispose();
    // Drops the last reference held here, so the tree's textures are freed before they are
    // counted.
    standalone = nullptr;
    // The GUI package stays decoded for the next level: its atlas pages are the textures left.
    EXPECT_TRUE(dressup::GuiLibrary::holds("assets/res.zip"));
    EXPECT_EQ(footprint().registered, before.registered);
    EXPECT_EQ(footprint().textures, before.textures + guiPackageTextures());
    // With the package gone as well, the footprint must match the start exactly, which shows that
    // nothing else was left.
    dressup::GuiLibrary::clear();
    EXPECT_EQ(footprint(), before);
}

// The rule is narrower than "one path segment": "a b" is a single segment and is refused too. Both
// kinds of slash are refused, whatever the platform's own separator.
TEST(DressupSceneNames, FolderNamesAreOnePathSegment) {
    const std::pair<const char*, bool> cases[] = {{"F808072C-20F2-4D64-871D-FFF32F3A7E25", true},
                                                  {"my_level-2", true},
                                                  {"", false},
                                                  {"..", false},
                                                  {"../etc", false},
                                                  {"/abs", false},
                                                  {"a/b", false},
                                                  {"a b", false},
                                                  {"a\\b", false}};
    for (const auto& [name, ok] : cases) EXPECT_EQ(DressupScene::isFolderName(name), ok) << name;
}

}  // namespace
}  // namespace leveltest
