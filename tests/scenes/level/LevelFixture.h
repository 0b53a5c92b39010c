// The level scene over the baked content of the build: a headless application with both display layers,
// the engine's stage measuring the adjusted design size, the main module and the title and map assets
// loaded, and a stand-in for the world map that pushes levels. The application folder is a fresh folder
// linking every entry of the baked one, so that a test can add broken level folders beside the real ten.
// Every program-wide service starts fresh.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dressup/dialogs/CustomAlert.h"
#include "dressup/landing/HowToPlay.h"
#include "engine/DisplayHost.h"
#include "engine/EmbeddedPictures.h"
#include "engine/Engine.h"
#include "engine/Fonts.h"
#include "engine/Stage.h"
#include "engine/Texture.h"
#include "publishing/AdManager.h"
#include "publishing/Managed.h"
#include "resources/BundleRes.h"
#include "resources/ImageRes.h"
#include "resources/ResManager.h"
#include "resources/WorldMapAssets.h"
#include "runtime/Application.h"
#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Files.h"
#include "runtime/Timers.h"
#include "scenes/BaseScene.h"
#include "scenes/BaseSceneLoading.h"
#include "scenes/DeferedScene.h"
#include "scenes/level/DressupScene.h"
#include "skin/GuiLibrary.h"
#include "skin/SoundManager.h"
#include "support/PublishingState.h"
#include "support/TempDir.h"
#include "system/Screen.h"
#include "system/TTFFont.h"

namespace leveltest {

using runtime::Ref;

/// Level 3 of the map and another one.
inline constexpr const char* LEVEL_3 = "F808072C-20F2-4D64-871D-FFF32F3A7E25";
inline constexpr const char* LEVEL_1 = "1A933A25-B92F-4491-AB41-6F7288B473DD";

class LevelFixture : public ::testing::Test {
public:
    /// What a level must give back when it is left.
    struct Footprint {
        std::size_t registered = 0;
        int textures = 0;
        friend bool operator==(const Footprint&, const Footprint&) = default;
    };

protected:
    void SetUp() override {
        resetServices();
        runtime::setConsoleEcho(false);
        hook_ = runtime::addConsoleHook([this](const std::string& line) { console_.push_back(line); });
        const std::filesystem::path baked = DRESSUP_APP_DIR;
        ASSERT_TRUE(std::filesystem::exists(baked / "main.dmod")) << "bake the content first (target bake)";
        for (const auto& entry : std::filesystem::directory_iterator(baked))
            std::filesystem::create_symlink(entry.path(), appDir / entry.path().filename().string());
        runtime::Files::setAppDir(appDir.path());
        runtime::Files::setStorageDir(storageDir.path());

        runtime::ApplicationOptions options;
        options.headless = true;
        options.width = 540;
        options.height = 960;
        app = std::make_unique<runtime::Application>(options);
        native = runtime::make<engine::NativeStage>(480, 800, 540, 960);
        host = std::make_unique<engine::DisplayHost>(*app, native);
        dressup::Screen::initialize(native->metrics(), true, true);
        engine::Fonts::setDefaultFont((appDir / "fonts" / "wqy-microhei.ttc").string(), 0);

        root = runtime::make<engine::Sprite>();
        const auto port = *dressup::Screen::noBorderPort;
        engine = std::make_unique<engine::Engine>(
            [this] { return Ref<engine::DisplayObject>(root); }, native,
            engine::Rectangle{float(port.x), float(port.y), float(port.width), float(port.height)});
        engine->stage().setStageSize(float(dressup::Screen::designW), float(dressup::Screen::designH));
        host->setEngine(engine.get());
        engine->start();

        for (const char* ext : {"png", "jpg", "jpeg"})
            dressup::ResManager::mapResource(ext, dressup::resType<dressup::ImageRes>());
        for (const char* ext : {"zip", "qdr"})
            dressup::ResManager::mapResource(ext, dressup::resType<dressup::BundleRes>());
        bool module = false, assets = false;
        dressup::ResManager::getResAsync("main.dmod", [&](Ref<dressup::Res>) {
            module = true;
            dressup::WorldMapAssets::getInstance().onLoaded([&] { assets = true; });
        });
        ASSERT_GE(stepUntil([&] { return module && assets; }), 0) << "main.dmod and the map assets";
        dressup::SoundManager::initialize();
        dressup::BaseScene::initBaseScene(nullptr, nullptr);
        // The map, a deferred scene itself, made the shared entering image before any level.
        ASSERT_NE(dressup::DeferedScene::enteringImage(), nullptr);
        // The inventory's gift box and the landing screen's logo draw from two atlases that the publishing
        // layer decodes from the program's embedded pictures on first use and keeps for the whole run,
        // shared by every level. They are no level's content, so they are made before any level enters.
        dressup::embeddedAtlas("promotion");
        dressup::embeddedAtlas("logo");
        map = runtime::make<dressup::BaseScene>();
        map->setName("mapStandIn");
        root->addChild(map);
    }

    void TearDown() override {
        map->dispose();
        root->dispose();
        runtime::removeConsoleHook(hook_);
        host->setEngine(nullptr);
        engine.reset();
        host.reset();
        native = nullptr;
        app.reset();
        resetServices();
        runtime::setConsoleEcho(true);
    }

    static void resetServices() {
        runtime::timers::clearAll();
        dressup::GuiLibrary::clear();
        dressup::HowToPlay::instance = nullptr;
        dressup::CustomAlert::instance = nullptr;
        dressup::ResManager::clear();
        dressup::BaseScene::resetForTests();
        dressup::DeferedScene::resetForTests();
        engine::EmbeddedPictures::clear();
        dressup::WorldMapAssets::resetForTests();
        dressup::SoundManager::reset();
        testsupport::resetPublishingState();
        dressup::Screen::resetForTests();
        dressup::TTFFont::defaultFont = {};
    }

    /// Runs frames until `done` holds, at most `maxFrames`; the number run, or -1.
    int stepUntil(const std::function<bool()>& done, int maxFrames = 900) {
        for (int i = 0; i <= maxFrames; ++i) {
            if (done()) return i;
            app->step();
        }
        return -1;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) app->step();
    }

    /// Pushes the level of that folder onto the map stand-in.
    dressup::DressupScene& enter(const std::string& folder) {
        map->pushScene(runtime::make<dressup::DressupScene>(folder));
        auto* scene = dynamic_cast<dressup::DressupScene*>(map->childScene());
        EXPECT_NE(scene, nullptr);
        return *scene;
    }
    /// Enters a level and runs frames until its game screen is built; null when it never is.
    dressup::DressupScene* enterAndLoad(const std::string& folder) {
        auto& scene = enter(folder);
        if (stepUntil([&] { return scene.levelRoot()->phase() != dressup::LevelRoot::Phase::Loading; }) < 0)
            return nullptr;
        return scene.levelRoot()->phase() == dressup::LevelRoot::Phase::Ready ? &scene : nullptr;
    }

    /// A tap in the middle of an engine object, through the application's input as a finger would.
    void tap(const engine::DisplayObject& object) {
        const auto bounds = object.getBounds(&engine->stage());
        const auto at = engine->stageToWindow({bounds.x + bounds.width / 2, bounds.y + bounds.height / 2});
        app->injectPointer(runtime::InputEvent::Type::PointerDown, at.x, at.y, 0);
        app->step();
        app->injectPointer(runtime::InputEvent::Type::PointerUp, at.x, at.y, 0);
        app->step();
    }

    /// A level folder beside the real ones: a copy of `from` that `spoil` then changes.
    void makeLevel(const std::string& name, const std::string& from,
                   const std::function<void(const std::filesystem::path&)>& spoil) {
        const auto folder = appDir / name;
        std::filesystem::create_directories(folder);
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(DRESSUP_APP_DIR) / from))
            std::filesystem::copy_file(entry.path(), folder / entry.path().filename());
        spoil(folder);
    }

    bool logged(const std::string& text) const {
        for (const auto& line : console_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    static Footprint footprint() {
        return {dressup::ResManager::resList.size(), static_cast<int>(engine::textureStats().count)};
    }

    testsupport::TempDir appDir, storageDir;
    std::unique_ptr<runtime::Application> app;
    Ref<engine::NativeStage> native;
    std::unique_ptr<engine::DisplayHost> host;
    std::unique_ptr<engine::Engine> engine;
    Ref<engine::Sprite> root;
    Ref<dressup::BaseScene> map;
    runtime::ConsoleHookId hook_ = 0;
    std::vector<std::string> console_;
};

inline std::ostream& operator<<(std::ostream& out, const LevelFixture::Footprint& f) {
    return out << "{registered " << f.registered << ", textures " << f.textures << "}";
}

}  // namespace leveltest
