// The game screen on a real baked level: the main module, the GUI package and a level folder of the baked
// application folder are copied into the test's application folder and loaded through the resource manager,
// then a game screen is built from "spr_game" with the level's pictures, hosted on the engine's root and
// switched to game mode as the level scene does. Input is real pointer input through the native stage, one
// window pixel per stage unit; frames run the runtime's timers and next-frame calls and the engine's clock.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dressup/controls/ControlsFixture.h"
#include "dressup/inventory/DragAgent.h"
#include "dressup/screen/GameScreen.h"
#include "engine/Fonts.h"
#include "engine/Painter.h"
#include "resources/ImageRes.h"
#include "resources/WorldMapAssets.h"
#include "runtime/Camera.h"
#include "runtime/Clock.h"
#include "runtime/Config.h"
#include "runtime/Files.h"
#include "runtime/SharedObject.h"
#include "runtime/Timers.h"
#include "system/Screen.h"
#include "system/SystemUtil.h"
#include "system/TTFFont.h"

namespace screentest {

using dressup::GameScreen;
using runtime::Ref;

/// A screen shape: the adjusted design size (stage units, shown one unit a pixel) and its aspect.
struct Shape {
    const char* name;
    int width, height;
    double aspect;
};
inline constexpr Shape PHONE{"9x16", 450, 800, 0.5625};
inline constexpr Shape TABLET{"3x4", 480, 640, 0.75};

/// The first level of the baked application folder.
inline constexpr const char* LEVEL = "1A933A25-B92F-4491-AB41-6F7288B473DD";

class GameScreenTest : public controlstest::ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        previousStorage = runtime::Files::storageDir();
        runtime::Files::setStorageDir(appDir / "storage");
        runtime::SharedObject::forgetAll();
        runtime::clock::useVirtualTime(true);
        surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        engine::setRenderContext(renderer);
    }

    void TearDown() override {
        if (screen) screen->dispose();
        screen.reset();
        dressup::DragAgent::stopDrag(nullptr);
        GameScreen::gameConfig.clear();
        dressup::TTFFont::defaultFont = {};
        dressup::WorldMapAssets::resetForTests();
        dressup::Screen::resetForTests();
        runtime::config().cameras = 0;
        runtime::Camera::refresh();
        ControlsTest::TearDown();
        runtime::timers::clearAll();
        engine::ConcreteTexture::forgetDeviceTextures(renderer);
        engine::setRenderContext(nullptr);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        runtime::clock::useVirtualTime(false);
        runtime::SharedObject::forgetAll();
        runtime::Files::setStorageDir(previousStorage);
    }

    /// Loads everything and hosts a game screen in game mode on a screen of that shape, with that many
    /// synthetic cameras. Skips the test when the application folder is not baked.
    void host(const Shape& shape = PHONE, int cameras = 0) {
        const std::filesystem::path baked(DRESSUP_APP_DIR);
        if (!std::filesystem::exists(baked / LEVEL / "work.qdr") ||
            !std::filesystem::exists(baked / "main.dmod"))
            GTEST_SKIP() << "the application folder is not baked: " << baked;
        std::filesystem::copy(baked / LEVEL, appDir / LEVEL);
        std::filesystem::copy_file(baked / "main.dmod", appDir / "main.dmod");
        runtime::config().cameras = cameras;
        runtime::Camera::refresh();

        load("main.dmod");
        installFont(baked / "fonts" / "wqy-microhei.ttc");
        dressup::WorldMapAssets& assets = dressup::WorldMapAssets::getInstance();
        ASSERT_GE(testsupport::framesUntil([&] { return assets.isLoaded(); }, 200), 0)
            << "the main module's asset set did not load";
        loadGuiPackage();
        if (HasFatalFailure() || IsSkipped()) return;
        load(std::string(LEVEL) + "/work.qdr");
        bg = picture("bg.jpg"), idea = picture("idea.png"), mask = picture("headmask.png");
        ASSERT_TRUE(bg && idea && mask);

        dressup::Screen::designW = shape.width;
        dressup::Screen::designH = shape.height;
        dressup::Screen::H_QUOTA = shape.height;
        dressup::Screen::aspectRatio = shape.aspect;
        dressup::Screen::a2nScaleFactor = 1;
        engine_->setViewPort({0, 0, float(shape.width), float(shape.height)});
        engine_->stage().setStageSize(float(shape.width), float(shape.height));

        buildScreen();
    }

    /// A new game screen of the loaded level in game mode, as a new level visit makes it (the level's
    /// folder name given when `levelId` is set); the previous one is disposed first.
    void buildScreen() {
        if (screen) {
            screen->removeFromParent();
            screen->dispose();
            dressup::DragAgent::stopDrag(nullptr);
        }
        GameScreen::gameConfig.clear();
        screen = dressup::make<GameScreen>(dressup::GuiLibrary::create("spr_game"), bg, bg, bg, idea, mask);
        screen->addEventListener(GameScreen::GO_BACK, [this](runtime::Event&) { ++goBacks; });
        screen->levelId = levelId;
        root->addChild(screen);
        screen->setMode(GameScreen::GAME, GameScreen::MODULE);
        settle();
    }

    /// The baked default font, as the application frame installs it, so captions and hints are drawn.
    static void installFont(const std::filesystem::path& file) {
        if (!std::filesystem::exists(file)) return;
        dressup::FontDescription font;
        font.fontName = file.stem().string();
        font.fileName = "fonts/" + file.filename().string();
        engine::Fonts::registerFont(font.fontName, file.string());
        dressup::TTFFont::defaultFont = font;
    }

    void load(const std::string& path) {
        bool loaded = false;
        dressup::ResManager::getResAsync(path, [&](Ref<dressup::Res>) { loaded = true; });
        ASSERT_GE(testsupport::framesUntil([&] { return loaded; }, 400), 0) << path << " did not load";
    }
    Ref<engine::BitmapData> picture(const std::string& name) {
        const std::string path = std::string(LEVEL) + "/" + name;
        load(path);
        auto* image = dynamic_cast<dressup::ImageRes*>(dressup::ResManager::getRes(path).get());
        return image ? image->bitmapData : nullptr;
    }

    /// Application frames: virtual time, timers, next-frame calls, then the engine's clock. (Loading runs
    /// frames without advancing time, so the screen is made at 0 ms.)
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            runtime::clock::setVirtualTime(runtime::getTimer() + 1000.0 / 60);
            testsupport::runFrame(false);
            engine_->advanceTime(1000.0 / 60);
        }
    }
    /// Long enough for every slide, glide and press bounce to end.
    void settle() { step(40); }

    void tapAt(engine::Point p) {
        down(p.x, p.y);
        step();
        up(p.x, p.y);
        step();
    }
    void tapOn(const engine::DisplayObject& object) { tapAt(centreOf(object)); }
    /// Presses at p, moves by (dx, dy) over a few frames and lets go there.
    void dragFrom(engine::Point p, float dx, float dy) {
        down(p.x, p.y);
        step();
        moveBy(dx, dy, 6);
        up(lastX, lastY);
        step();
    }
    void moveBy(float dx, float dy, int steps) {
        const float x0 = lastX, y0 = lastY;
        for (int i = 1; i <= steps; ++i) {
            move(x0 + dx * i / steps, y0 + dy * i / steps);
            step();
        }
    }

    /// The icon of item `index` in the list.
    engine::DisplayObject& icon(int index) {
        engine::DisplayObject* found = screen->itemList->getChildByName(std::to_string(index));
        if (!found) throw std::runtime_error("no icon " + std::to_string(index));
        return *found;
    }
    engine::DisplayObject& row(int index) {
        engine::DisplayObject* found = screen->inventory->elements->getChildAt(index);
        if (!found) throw std::runtime_error("no row " + std::to_string(index));
        return *found;
    }
    /// Dresses item `item` of category `category` the player's way: its tab, then its icon dragged up.
    void dressByDrag(int category, int item) {
        showCategory(category);
        dragFrom(centreOf(icon(item)), 0, -250);
        settle();
    }
    void showCategory(int category) {
        if (screen->currentCategory() == category && screen->itemList->numChildren() > 0) return;
        auto* tab = screen->itemPanel->buttonPlaceHolder->getChildAt(category);
        ASSERT_TRUE(tab);
        tapOn(*tab);
        settle();
    }

    std::vector<std::string> layers() const {
        std::vector<std::string> names;
        for (int i = 0; i < screen->model->numLayers(); ++i) names.push_back(screen->model->layerName(i));
        return names;
    }
    std::vector<std::string> rows() const {
        std::vector<std::string> names;
        for (int i = 0; i < screen->inventory->numRows(); ++i) names.push_back(screen->inventory->rowName(i));
        return names;
    }

    /// A point on the avatar where the item drawn on top is not the top layer, or nothing.
    std::optional<engine::Point> spotOnLowerLayer() {
        const std::string top = layers().back();
        const engine::Rectangle b = screen->model->getBounds(nullptr);
        for (float fy = 0.05f; fy < 1; fy += 0.05f)
            for (float fx = 0.05f; fx < 1; fx += 0.05f) {
                const engine::Point p{b.x + b.width * fx, b.y + b.height * fy};
                auto* hit = dynamic_cast<dressup::PixelPerfactImage*>(engine_->stage().hitTest(p));
                if (hit && hit->name() != top) return p;
            }
        return std::nullopt;
    }

    /// Writes the engine's picture as a PNG under the test's working folder; returns its path.
    std::filesystem::path screenshot(const std::string& name) {
        Ref<engine::BitmapData> shot = engine_->drawToBitmapData();
        const std::filesystem::path folder = std::filesystem::current_path() / "gamescreen-shots";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / (name + ".png");
        const auto png = shot->encodePng();
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return file;
    }

    Ref<GameScreen> screen;
    /// The level folder name the next built screen keeps its outfit under (none: nothing is kept).
    std::string levelId;
    Ref<engine::BitmapData> bg, idea, mask;
    std::filesystem::path previousStorage;
    int goBacks = 0;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

}  // namespace screentest
