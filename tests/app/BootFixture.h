// A headless application with both display layers, a small application folder (a main module without
// assets, the system's font) and a short preload animation of three 8 x 8 frames at 10 per second, for the
// tests of the boot and the application frame. Every program-wide service starts fresh.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/GameSession.h"
#include "app/PreloadVideo.h"
#include "devaids/ServerMgr.h"
#include "devaids/VirtualCrossController.h"
#include "engine/DisplayHost.h"
#include "publishing/AdManager.h"
#include "publishing/CrossPromotion.h"
#include "publishing/FrameWiring.h"
#include "publishing/Managed.h"
#include "publishing/ShareUtil.h"
#include "publishing/SimpleAnalysis.h"
#include "publishing/Tracker.h"
#include "resources/ResManager.h"
#include "resources/WorldMapAssets.h"
#include "runtime/Application.h"
#include "runtime/Capabilities.h"
#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Files.h"
#include "runtime/ImageCodec.h"
#include "runtime/Settings.h"
#include "runtime/SharedObject.h"
#include "runtime/Timers.h"
#include "runtime/extensions/Extensions.h"
#include "support/ConsoleLines.h"
#include "support/PublishingState.h"
#include "support/TempDir.h"
#include "support/ZipMaker.h"
#include "system/GameInfo.h"
#include "system/Log.h"
#include "system/Screen.h"
#include "system/SystemUtil.h"
#include "system/TTFFont.h"

namespace apptest {

inline std::vector<std::uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

/// A preload animation of `frames` frames of 8 x 8 pixels in one row, at `fps`.
inline std::vector<std::uint8_t> makeAnimation(int frames = 3, int fps = 10) {
    // The atlas is one row, 8 * frames pixels wide and 8 high, so the default three frames need 24
    // x 8 = 192 pixels.
    std::vector<std::uint32_t> pixels(std::size_t(8 * frames * 8), 0xFF2060C0);
    const auto png = runtime::encodePng(pixels.data(), 8 * frames, 8, true);
    std::string xml = "<TextureAtlas imagePath=\"frames.png\">";
    // Names count from 1 while offsets count from 0: the last of three frames is "sting_0003" at x
    // = 16. The fixed "000" keeps the names at four digits up to nine frames.
    for (int i = 0; i < frames; ++i)
        xml += "<SubTexture name=\"sting_000" + std::to_string(i + 1) + "\" x=\"" + std::to_string(8 * i) +
               "\" y=\"0\" width=\"8\" height=\"8\"/>";
    xml += "</TextureAtlas>";
    // The frame count here has to agree with the atlas entries above. At 10 per second each frame
    // lasts 100 ms, so the last of three starts 200 ms after the first.
    const std::string json = "{\"name\":\"sting\",\"fps\":" + std::to_string(fps) +
                             ",\"frames\":" + std::to_string(frames) + ",\"width\":8,\"height\":8}";
    return testsupport::makeZip({{"animation.json", json},
                                 {"frames.xml", xml},
                                 {"frames.png", std::string(png.begin(), png.end()), false}});
}

using testsupport::ConsoleLines;

// googletest makes a new fixture object for each test, so the two folders start empty each time. A
// test changes the folders or the settings first, then puts its own entry or frame on `native` and
// drives it with stepUntil() or steps().
class BootFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetServices();
        runtime::setConsoleEcho(false);
        runtime::Files::setAppDir(appDir.path());
        runtime::Files::setStorageDir(storageDir.path());
        // The manifest lists no assets and names the font by the path at which the link below is
        // made. The two have to stay the same.
        writeApp("main.dmod",
                 testsupport::makeZip({{"manifest.json", R"({"format":"dressup-module","version":1,)"
                                                         R"("font":"fonts/test.ttc","assets":[]})"}}));
        std::filesystem::create_directories(appDir / "fonts");
        // The link is made whether or not its target exists, so the machine that runs the tests
        // needs this font installed. Being a link, it can be removed and made again by a test
        // without touching the font itself.
        std::filesystem::create_symlink("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                        appDir / "fonts" / "test.ttc");
        dressup::GameSession::installRuntimeFont();
        useScreen(540, 960);
    }
    /// A fresh headless application and native stage on a screen of that many pixels.
    void useScreen(int width, int height) {
        // The first call, from SetUp, finds no stage yet. On later calls the old children leave
        // the stage first, then the host goes before the application it was built on. The new
        // objects are made in the opposite order, because the host takes both the application and
        // the stage.
        if (native) native->removeChildren();
        host.reset();
        app.reset();
        // Screen keeps its measurements program-wide, so those of the previous size have to go
        // before anything is laid out on the new one.
        dressup::Screen::resetForTests();
        runtime::ApplicationOptions options;
        options.headless = true;
        options.width = width;
        options.height = height;
        app = std::make_unique<runtime::Application>(options);
        native = runtime::make<engine::NativeStage>(480, 800, width, height);
        host = std::make_unique<engine::DisplayHost>(*app, native);
    }
    void TearDown() override {
        native->removeChildren();
        host.reset();
        app.reset();
        resetServices();
        runtime::setConsoleEcho(true);
    }
    // These services live as long as the process, so this runs both before and after each test:
    // nothing is inherited from an earlier test and nothing is left to the next. State that a test
    // changes in a further program-wide service needs its reset here as well.
    static void resetServices() {
        testsupport::resetPublishingState();
        dressup::ServerMgr::resetForTests();
        dressup::VirtualCrossController::resetForTests();
        // A timer still pending could call back into objects of a test that has ended.
        runtime::timers::clearAll();
        dressup::ResManager::clear();
        dressup::WorldMapAssets::resetForTests();
        runtime::Settings::clear();
        // Assigned through the returned reference, which puts back the default system name and
        // language after a test has changed them.
        runtime::capabilities() = runtime::Capabilities{};
        runtime::SharedObject::forgetAll();
        dressup::Screen::resetForTests();
        dressup::GameInfo::resetForTests();
        dressup::SystemUtil::resetForTests();
        dressup::Tracker::resetForTests();
        dressup::SimpleAnalysis::resetForTests();
        dressup::LogImpl::instance().resetForTests();
        dressup::TTFFont::defaultFont = {};
    }

    void writeApp(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // A failed ASSERT leaves this helper but not the calling test, which goes on with the
        // failure recorded.
        ASSERT_EQ(runtime::Files::write(appDir / name, bytes), runtime::FileError::None);
    }
    void writeApp(const std::string& name, const std::string& text) { writeApp(name, bytesOf(text)); }

    /// Runs frames until `done` holds, at most `maxFrames`; the number run, or -1.
    int stepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        // The condition is tested before each step, so 0 means that it held already and no frame
        // ran. Callers therefore check for a result of at least 0. The default 600 frames are ten
        // seconds of virtual time but, with the pause below, at least 0.3 seconds of real time.
        for (int i = 0; i <= maxFrames; ++i) {
            if (done()) return i;
            app->step();
            // Network answers arrive in real time; the frames run on virtual time.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return -1;
    }
    // There is no real-time pause here, so this suits waits on the virtual clock, not waits for a
    // network answer.
    void steps(int n) {
        for (int i = 0; i < n; ++i) app->step();
    }

    // Members are destroyed in reverse order: the host goes before the stage and the application
    // it refers to, and the folders go last.
    testsupport::TempDir appDir, storageDir;
    std::unique_ptr<runtime::Application> app;
    runtime::Ref<engine::NativeStage> native;
    std::unique_ptr<engine::DisplayHost> host;
};

}  // namespace apptest
