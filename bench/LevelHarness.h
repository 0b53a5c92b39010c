// A headless game stage for benchmarks that visit levels in their own process: the runtime, both display
// layers, the main module's assets, the scene statics, and a stand-in map scene the level scenes are pushed
// on.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/DisplayHost.h"
#include "engine/Engine.h"
#include "engine/Fonts.h"
#include "engine/Stage.h"
#include "publishing/Managed.h"
#include "resources/ResManager.h"
#include "resources/WorldMapAssets.h"
#include "runtime/Application.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "scenes/BaseScene.h"
#include "scenes/BaseSceneLoading.h"
#include "scenes/DeferedScene.h"
#include "scenes/level/DressupScene.h"
#include "skin/SoundManager.h"
#include "support/TempDir.h"
#include "system/Screen.h"

namespace benchsupport {

/// The level folder of the application folder whose bundle is the largest; empty when none is baked.
inline std::string largestLevel() {
    std::string best;
    std::uintmax_t bestSize = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(runtime::Files::appDir(), ec)) {
        const auto qdr = entry.path() / "work.qdr";
        if (std::filesystem::is_regular_file(qdr, ec) && std::filesystem::file_size(qdr, ec) > bestSize) {
            bestSize = std::filesystem::file_size(qdr, ec);
            best = entry.path().filename().string();
        }
    }
    return best;
}

class LevelHarness {
public:
    /// A screen of width x height pixels. ok() tells whether the main module loaded.
    LevelHarness(int width, int height) {
        runtime::Files::setStorageDir(storage_.path());
        runtime::setConsoleEcho(false);
        runtime::ApplicationOptions options;
        options.headless = true;
        options.width = width;
        options.height = height;
        app_ = std::make_unique<runtime::Application>(options);
        native_ = runtime::make<engine::NativeStage>(480, 800, app_->width(), app_->height());
        host_ = std::make_unique<engine::DisplayHost>(*app_, native_);
        dressup::Screen::initialize(native_->metrics(), true, true);
        engine::Fonts::setDefaultFont((runtime::Files::appDir() / "fonts" / "wqy-microhei.ttc").string(), 0);
        root_ = runtime::make<engine::Sprite>();
        const auto port = *dressup::Screen::noBorderPort;
        engine_ = std::make_unique<engine::Engine>(
            [root = root_] { return runtime::Ref<engine::DisplayObject>(root); }, native_,
            engine::Rectangle{float(port.x), float(port.y), float(port.width), float(port.height)});
        engine_->stage().setStageSize(float(dressup::Screen::designW), float(dressup::Screen::designH));
        host_->setEngine(engine_.get());
        engine_->start();
        bool assets = false;
        dressup::ResManager::getResAsync("main.dmod", [&](runtime::Ref<dressup::Res>) {
            dressup::WorldMapAssets::getInstance().onLoaded([&] { assets = true; });
        });
        if (!runUntil([&] { return assets; })) return;
        dressup::SoundManager::initialize();
        dressup::BaseScene::initBaseScene(nullptr, nullptr);
        dressup::DeferedScene::enteringImage();
        // Publishing atlases the level's screen draws from, kept for the whole run once made.
        dressup::embeddedAtlas("promotion");
        dressup::embeddedAtlas("logo");
        map_ = runtime::make<dressup::BaseScene>();
        root_->addChild(map_);
        ok_ = true;
    }
    ~LevelHarness() {
        if (map_) map_->dispose();
        root_->dispose();
        host_->setEngine(nullptr);
        engine_.reset();
        host_.reset();
    }
    LevelHarness(const LevelHarness&) = delete;
    LevelHarness& operator=(const LevelHarness&) = delete;

    bool ok() const { return ok_; }
    runtime::Application& app() const { return *app_; }
    engine::Engine& engine() const { return *engine_; }

    /// Runs frames until `done` holds (checked before each), at most maxFrames; whether it came to hold.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            app_->step();
        }
        return false;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->step();
    }

    /// Pushes the level's scene and runs frames until its loading ends; the scene when the level is ready,
    /// else null.
    dressup::DressupScene* enter(const std::string& level) {
        map_->pushScene(runtime::make<dressup::DressupScene>(level));
        auto* scene = dynamic_cast<dressup::DressupScene*>(map_->childScene());
        if (!scene) return nullptr;
        const bool ended =
            runUntil([&] { return scene->levelRoot()->phase() != dressup::LevelRoot::Phase::Loading; });
        return ended && scene->levelRoot()->phase() == dressup::LevelRoot::Phase::Ready ? scene : nullptr;
    }
    /// Back to the map (the pop disposes the level), with frames after it (by default those that let
    /// closing animations end).
    void leave(int settleFrames = 60) {
        map_->popScene();
        frames(settleFrames);
    }

private:
    testsupport::TempDir storage_;
    std::unique_ptr<runtime::Application> app_;
    runtime::Ref<engine::NativeStage> native_;
    std::unique_ptr<engine::DisplayHost> host_;
    runtime::Ref<engine::Sprite> root_;
    std::unique_ptr<engine::Engine> engine_;
    runtime::Ref<dressup::BaseScene> map_;
    bool ok_ = false;
};

}  // namespace benchsupport
