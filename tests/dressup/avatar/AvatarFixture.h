// Shared set-up of the avatar, panel and landing tests: the control tests' engine with real pointer input,
// a level bundle whose pictures have transparent parts (and one trimmed picture), the main-module assets the
// heroine, the tabs and the landing screen use (tiny stand-ins), synthetic cameras on request, and frames
// that run both the application's frame (next-frame calls) and the engine's.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dressup/controls/ControlsFixture.h"
#include "publishing/Tracker.h"
#include "resources/WorldMapAssets.h"
#include "runtime/Camera.h"
#include "runtime/Capabilities.h"
#include "runtime/Settings.h"
#include "runtime/SharedObject.h"
#include "support/Frames.h"

namespace avatartest {

using runtime::Ref;

/// A picture of the test level: opaque (0xFF3366AA) inside `opaque` (region pixels), transparent elsewhere;
/// `frame` makes it a trimmed picture ("frameX, frameY, frameWidth, frameHeight").
struct LevelPicture {
    std::string name;
    int width, height;
    engine::Rectangle opaque;
    std::optional<engine::Rectangle> frame;
};

inline std::vector<LevelPicture> levelPictures() {
    return {
        {"hero", 160, 320, {0, 0, 160, 320}, {}},
        // Left half drawn, right half transparent.
        {"cat03_01", 100, 100, {0, 0, 50, 100}, {}},
        {"cat03_02", 100, 100, {0, 0, 100, 100}, {}},
        {"cat04_01", 100, 100, {0, 0, 100, 100}, {}},
        {"cat02_01", 100, 100, {0, 0, 100, 100}, {}},
        {"cat02_02", 100, 100, {0, 0, 100, 100}, {}},
        {"cat01_01", 100, 100, {0, 0, 100, 100}, {}},
        // Trimmed: the stored 20 x 20 pixels lie at (40, 40) of a 100 x 100 picture.
        {"cat05_01", 20, 20, {0, 0, 20, 20}, engine::Rectangle{-40, -40, 100, 100}},
        {"tab", 56, 56, {0, 0, 56, 56}, {}},
    };
}

/// Embedded assets of the main module the tested parts use: the head mask, the dressing sparkle, the
/// title-and-map set (with twelve "crossbling" frames) and the logo frames.
inline void embedMainModule() {
    auto embed = [](const std::string& name, const std::string& kind, std::vector<std::uint8_t> bytes) {
        runtime::EmbeddedAssets::add({name, kind, std::make_shared<const runtime::Bytes>(std::move(bytes))});
    };
    auto picture = [&](const std::string& name, int w, int h) {
        embed(name, "image", runtime::make<engine::BitmapData>(w, h, true, 0xFFFFFFFF)->encodePng());
    };
    auto atlas = [&](const std::string& name, const std::vector<std::string>& regions) {
        picture(name, 4 * static_cast<int>(regions.size()), 4);
        std::string xml = "<TextureAtlas imagePath=\"" + name + ".png\">";
        for (std::size_t i = 0; i < regions.size(); ++i)
            xml += "<SubTexture name=\"" + regions[i] + "\" x=\"" + std::to_string(4 * i) +
                   "\" y=\"0\" width=\"4\" height=\"4\"/>";
        xml += "</TextureAtlas>";
        embed(name + ".xml", "xml", std::vector<std::uint8_t>(xml.begin(), xml.end()));
    };
    picture("headmask", 16, 20);
    std::ifstream pex(std::string(DRESSUP_SOURCE_DIR) + "/assets/main/files/dressEff1.pex");
    std::stringstream effect;
    effect << pex.rdbuf();
    const std::string text = effect.str();
    embed("dressEff1.pex", "xml", std::vector<std::uint8_t>(text.begin(), text.end()));
    picture("dressEff1", 8, 8);
    picture("worldmap", 4, 4);
    picture("Cirrus", 4, 4);
    picture("indexBackground", 4, 4);
    atlas("animated", {"tube_0001"});
    atlas("clickEffect", {"game_stand"});
    atlas("index", {"index_title"});
    atlas("cat_guide", {"cat_intro_anim_0001", "cat_intro_anim2_0001", "cat_intro_bubble"});
    std::vector<std::string> sparkle;
    for (int i = 1; i <= 12; ++i)
        sparkle.push_back("crossbling_00" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    atlas("blingbling", sparkle);
    atlas("logo", {"moviex instance_0001", "moviex instance_0002"});
}

class AvatarFixture : public controlstest::ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        storageDir = appDir / "storage";
        std::filesystem::create_directories(storageDir);
        runtime::Files::setStorageDir(storageDir);
        runtime::SharedObject::forgetAll();
        embedMainModule();
        useCameras(0);
    }

    void TearDown() override {
        useCameras(0);
        runtime::SharedObject::forgetAll();
        dressup::WorldMapAssets::resetForTests();
        ControlsTest::TearDown();
    }

    static void useCameras(int n) {
        runtime::Settings::override(runtime::CAMERA_SYNTHETIC_SETTING, std::to_string(n));
        runtime::Camera::refresh();
    }

    /// Loads the test level bundle (catalogue `catalogue`); its pictures are registered when this returns.
    void loadLevel(const std::string& catalogue = R"({"game": []})") {
        std::string subTextures;
        int x = 0, height = 0;
        const auto pictures = levelPictures();
        for (const auto& p : pictures) {
            subTextures += "<SubTexture name=\"" + p.name + "\" x=\"" + std::to_string(x) +
                           "\" y=\"0\" width=\"" + std::to_string(p.width) + "\" height=\"" +
                           std::to_string(p.height) + "\"";
            if (p.frame)
                subTextures += " frameX=\"" + std::to_string(int(p.frame->x)) + "\" frameY=\"" +
                               std::to_string(int(p.frame->y)) + "\" frameWidth=\"" +
                               std::to_string(int(p.frame->width)) + "\" frameHeight=\"" +
                               std::to_string(int(p.frame->height)) + "\"";
            subTextures += "/>";
            x += p.width + 2;
            height = std::max(height, p.height);
        }
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(x) * height, 0);
        int left = 0;
        for (const auto& p : pictures) {
            for (int py = 0; py < p.height; ++py)
                for (int px = 0; px < p.width; ++px)
                    if (p.opaque.contains(float(px) + 0.5f, float(py) + 0.5f))
                        pixels[static_cast<std::size_t>(py) * x + left + px] = 0xFF3366AAu;
            left += p.width + 2;
        }
        const auto png = runtime::encodePng(pixels.data(), x, height, true);
        const auto zip = testsupport::makeZip(
            {{"_g", catalogue},
             {"itemsalt.xml", "<TextureAtlas imagePath=\"itemstxt.png\">" + subTextures + "</TextureAtlas>"},
             {"itemstxt.png", std::string(png.begin(), png.end()), false}});
        writeFile("LEVEL/work.qdr", zip);
        bool loaded = false;
        dressup::ResManager::getResAsync("LEVEL/work.qdr", [&](Ref<dressup::Res>) { loaded = true; });
        ASSERT_GE(testsupport::framesUntil([&] { return loaded; }, 200), 0) << "the test level did not load";
    }

    /// Frames of the whole application: next-frame calls and timers, then the engine (tweens, touches).
    void appFrames(int n) {
        for (int i = 0; i < n; ++i) {
            testsupport::runFrame(false);
            frames(1);
        }
    }

    /// Where a local point of an object lies on the stage (= window pixels here).
    static engine::Point onStage(const engine::DisplayObject& object, engine::Point local) {
        return object.localToGlobal(local);
    }

    std::filesystem::path storageDir;
};

}  // namespace avatartest
