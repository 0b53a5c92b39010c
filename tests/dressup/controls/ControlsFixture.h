// Shared set-up of the dress-up control tests: an engine on a native stage of 480 x 800 (one window pixel a
// unit) fed with real pointer input, a small level bundle whose textures have the sizes the tests need,
// loaded through the resource manager, and the game's GUI package from the baked application folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Juggler.h"
#include "engine/NativeStage.h"
#include "publishing/Managed.h"
#include "resources/BundleRes.h"
#include "resources/ResLoader.h"
#include "resources/ResManager.h"
#include "resources/qdrx/QdrParser.h"
#include "resources/qdrx/Qdrx.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Files.h"
#include "runtime/ImageCodec.h"
#include "runtime/Input.h"
#include "skin/GuiLibrary.h"
#include "skin/SoundManager.h"
#include "support/Frames.h"
#include "support/ZipMaker.h"

namespace controlstest {

using runtime::Ref;

/// A texture of the fixture level: its name and size in pixels.
struct FixtureTexture {
    std::string name;
    int width, height;
};

/// The fixture level's textures, packed in one row of one atlas.
inline const std::vector<FixtureTexture>& fixtureTextures() {
    static const std::vector<FixtureTexture> textures = {
        {"hero", 40, 40},       {"icon_wide", 100, 50}, {"icon_tall", 40, 120}, {"icon_square", 80, 80},
        {"cat01_01", 200, 100}, {"cat01_02", 60, 40},   {"cat02_01", 50, 50},   {"cat03_01", 30, 30},
        {"cat04_01", 30, 30},   {"skirt", 30, 20},      {"hat", 24, 24},        {"card_cat04_01", 20, 24}};
    return textures;
}

/// The catalogue of the fixture level.
inline std::string fixtureCatalogue() {
    return R"({"avatar": {"x": 95, "y": 6}, "game": [
        {"icon": "skirt.png", "threshold": 150, "data": [
            {"name": "cat01_01", "menu": "icon_wide", "mx": 10, "my": 10, "x": 0, "y": 0},
            {"name": "cat01_02", "menu": "icon_tall", "mx": 90, "my": 10, "x": 0, "y": 0},
            {"name": "cat02_01", "menu": "icon_square", "mx": 170, "my": 10, "x": 0, "y": 0}]},
        {"icon": "hat.png", "data": []}]})";
}

class ControlsTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 480, HEIGHT = 800;

    void SetUp() override {
        static int counter = 0;
        appDir = std::filesystem::temp_directory_path() /
                 ("dressup-controls-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(appDir);
        std::filesystem::create_directories(appDir / "assets");
        runtime::Files::setAppDir(appDir);
        runtime::setConsoleEcho(false);
        consoleHook = runtime::addConsoleHook([this](const std::string& line) { console.push_back(line); });
        dressup::ResManager::clear();
        dressup::QdrParser::reset();
        dressup::ResManager::mapResource("zip", dressup::resType<dressup::BundleRes>());
        dressup::ResManager::mapResource("qdr", dressup::resType<dressup::Qdrx>());
        dressup::SoundManager::initialize();
        registerPromotionAtlas();

        native = runtime::make<engine::NativeStage>(WIDTH, HEIGHT, WIDTH, HEIGHT);
        root = runtime::make<engine::Sprite>();
        engine_ = std::make_unique<engine::Engine>([this] { return root; }, native,
                                                   engine::Rectangle{0, 0, WIDTH, HEIGHT});
        engine_->start();
        builder::GuiBuilder::registerRoot(root.get());
    }

    void TearDown() override {
        if (pressed) up(lastX, lastY);
        engine::juggler().purge();
        builder::GuiBuilder::registerRoot(nullptr);
        root->dispose();
        engine_.reset();
        native.reset();
        testsupport::framesUntil([] {
            for (const char* name : {"double", "DoubleThreading", "one"})
                if (dressup::ResLoader::getInstance(name)->state != dressup::ResLoaderState::Idle)
                    return false;
            return true;
        });
        dressup::GuiLibrary::clear();
        dressup::Managed::resetForTests();
        dressup::GiftBox::resetForTests();
        dressup::clearEmbeddedTextures();
        dressup::SoundManager::reset();
        runtime::Sound::clearEmbeddedCache();
        runtime::EmbeddedAssets::clear();
        runtime::removeConsoleHook(consoleHook);
        dressup::ResManager::clear();
        dressup::QdrParser::reset();
        std::filesystem::remove_all(appDir);
    }

    /// The main module's promotion atlas, whose gift-box frames the inventory shows.
    static void registerPromotionAtlas() {
        std::vector<std::uint32_t> pixels(8 * 8, 0xFFFF0000u);
        const auto png = runtime::encodePng(pixels.data(), 8, 8, true);
        const std::string xml =
            R"(<TextureAtlas imagePath="promotion.png">)"
            R"(<SubTexture name="giftbox_0001" x="0" y="0" width="8" height="8"/></TextureAtlas>)";
        runtime::EmbeddedAssets::add({"promotion", "image", std::make_shared<const runtime::Bytes>(png)});
        runtime::EmbeddedAssets::add(
            {"promotion.xml", "xml", std::make_shared<const runtime::Bytes>(xml.begin(), xml.end())});
    }

    /// Loads the fixture level bundle; its textures are registered when this returns.
    void loadFixtureLevel(const std::string& catalogue = fixtureCatalogue()) {
        std::string subTextures;
        int x = 0, height = 0;
        for (const auto& t : fixtureTextures()) {
            subTextures += "<SubTexture name=\"" + t.name + "\" x=\"" + std::to_string(x) +
                           "\" y=\"0\" width=\"" + std::to_string(t.width) + "\" height=\"" +
                           std::to_string(t.height) + "\"/>";
            x += t.width + 2;
            height = std::max(height, t.height);
        }
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(x) * height, 0xFF3366AAu);
        const auto png = runtime::encodePng(pixels.data(), x, height, true);
        const auto zip = testsupport::makeZip(
            {{"_g", catalogue},
             {"itemsalt.xml", "<TextureAtlas imagePath=\"itemstxt.png\">" + subTextures + "</TextureAtlas>"},
             {"itemstxt.png", std::string(png.begin(), png.end()), false}});
        writeFile("LEVEL/work.qdr", zip);
        bool loaded = false;
        dressup::ResManager::getResAsync("LEVEL/work.qdr", [&](Ref<dressup::Res>) { loaded = true; });
        ASSERT_GE(testsupport::framesUntil([&] { return loaded; }, 200), 0)
            << "the fixture level did not load";
    }

    /// Loads the game's GUI package from the baked application folder (skips the test when it is not baked).
    void loadGuiPackage() {
        const std::filesystem::path bundle = std::filesystem::path(DRESSUP_APP_DIR) / "assets" / "res.zip";
        if (!std::filesystem::exists(bundle))
            GTEST_SKIP() << "the application folder is not baked: " << bundle;
        std::filesystem::copy_file(bundle, appDir / "assets" / "res.zip",
                                   std::filesystem::copy_options::overwrite_existing);
        dressup::GuiLibrary::guiName = "gui_lumo";
        dressup::GuiLibrary::resPath = "lumoassets/gui_lumo/";
        bool ready = false;
        dressup::GuiLibrary::load("assets/res.zip", [&] { ready = true; });
        ASSERT_GE(testsupport::framesUntil([&] { return ready; }, 400), 0) << "the GUI package did not load";
    }

    /// A named child of a GUI package object (the part of a screen's skin a component is built around).
    Ref<engine::DisplayObject> guiPart(const std::string& object, const std::string& child) {
        Ref<engine::DisplayObject> built = dressup::GuiLibrary::create(object);
        auto* container = dynamic_cast<engine::DisplayObjectContainer*>(built.get());
        engine::DisplayObject* part = container ? container->getChildByName(child) : nullptr;
        if (!part) return nullptr;
        Ref<engine::DisplayObject> keep(part);
        part->removeFromParent();
        return keep;
    }

    void writeFile(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        auto path = appDir / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Pointer input in window pixels (= stage units here), through the native stage as the runtime sends it.
    void pointer(runtime::InputEvent::Type type, float x, float y) {
        runtime::InputEvent e;
        e.type = type;
        e.x = x, e.y = y;
        e.pressed = type != runtime::InputEvent::Type::PointerUp;
        native->handleInput(e);
        lastX = x, lastY = y;
        pressed = e.pressed;
    }
    /// A finger of a touch screen, as the runtime reports it (not the mouse; the first finger down is the
    /// primary one). The engine takes fingers other than the primary one only with multi-touch on.
    void finger(runtime::InputEvent::Type type, int id, float x, float y) {
        runtime::InputEvent e;
        e.type = type;
        e.x = x, e.y = y;
        e.pointerId = id;
        e.primary = id == 0;
        e.mouse = false;
        e.pressed = type != runtime::InputEvent::Type::PointerUp;
        native->handleInput(e);
        if (id == 0) lastFingerX = x, lastFingerY = y;
    }
    void fingerDown(int id, float x, float y) { finger(runtime::InputEvent::Type::PointerDown, id, x, y); }
    void fingerMove(int id, float x, float y) { finger(runtime::InputEvent::Type::PointerMove, id, x, y); }
    void fingerUp(int id, float x, float y) { finger(runtime::InputEvent::Type::PointerUp, id, x, y); }
    void down(float x, float y) { pointer(runtime::InputEvent::Type::PointerDown, x, y); }
    void move(float x, float y) { pointer(runtime::InputEvent::Type::PointerMove, x, y); }
    void up(float x, float y) { pointer(runtime::InputEvent::Type::PointerUp, x, y); }
    /// Moves the pressed pointer by (dx, dy) in `steps` equal moves, one frame apart.
    void moveBy(float dx, float dy, int steps = 4) {
        const float x0 = lastX, y0 = lastY;
        for (int i = 1; i <= steps; ++i) {
            move(x0 + dx * i / steps, y0 + dy * i / steps);
            frames(1);
        }
    }
    void tap(float x, float y) {
        down(x, y);
        frames(1);
        up(x, y);
    }
    /// Runs engine frames of 1/60 s each (tweens advance with them).
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->advanceTime(1000.0 / 60);
    }
    /// The centre of an object on the stage.
    engine::Point centreOf(const engine::DisplayObject& object) const {
        const engine::Rectangle b = object.getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

    std::size_t countConsole(const std::string& part) const {
        std::size_t n = 0;
        for (const auto& line : console) n += line.find(part) != std::string::npos;
        return n;
    }

    std::filesystem::path appDir;
    std::vector<std::string> console;
    Ref<engine::NativeStage> native;
    Ref<engine::Sprite> root;
    std::unique_ptr<engine::Engine> engine_;
    float lastX = 0, lastY = 0;
    bool pressed = false;
    /// Where finger 0 was last reported.
    float lastFingerX = 0, lastFingerY = 0;

private:
    runtime::ConsoleHookId consoleHook = 0;
};

}  // namespace controlstest
