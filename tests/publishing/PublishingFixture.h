// Shared set-up of the publishing tests: fresh folders and settings, the feed server on a loopback port with
// the hosts pointing at it, the simulated extensions, a native stage with a frame on it, the window's and
// gift box's pictures as small embedded fixtures, and virtual-time frames that also let network answers in.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "FeedServer.h"
#include "engine/NativeStage.h"
#include "publishing/AdManager.h"
#include "publishing/CrossPromotion.h"
#include "publishing/FrameWiring.h"
#include "publishing/Managed.h"
#include "publishing/PublishingSettings.h"
#include "publishing/SdkBridge.h"
#include "publishing/ShareUtil.h"
#include "publishing/SoundControl.h"
#include "publishing/backends/Extensions.h"
#include "publishing/backends/headless/SimulatedExtensions.h"
#include "resources/ResLoader.h"
#include "resources/ResManager.h"
#include "runtime/Album.h"
#include "runtime/Capabilities.h"
#include "runtime/Clock.h"
#include "runtime/Config.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Files.h"
#include "runtime/NavigateToURL.h"
#include "runtime/Settings.h"
#include "runtime/Timers.h"
#include "support/ConsoleLines.h"
#include "support/Frames.h"
#include "support/PublishingState.h"
#include "support/TempDir.h"
#include "system/GameInfo.h"
#include "system/Screen.h"
#include "system/SystemUtil.h"

namespace pubtest {

using runtime::Ref;

using testsupport::ConsoleLines;

inline std::shared_ptr<const runtime::Bytes> pngBytes(int w, int h, std::uint32_t argb) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * h, argb);
    auto png = runtime::encodePng(pixels.data(), w, h, true);
    return std::make_shared<const runtime::Bytes>(png.begin(), png.end());
}

inline std::shared_ptr<const runtime::Bytes> textBytes(const std::string& s) {
    return std::make_shared<const runtime::Bytes>(s.begin(), s.end());
}

/// The window's pictures and the two animation atlases, as the main module would embed them. The title strip
/// is red in its upper (Chinese) half and blue in its lower half.
inline void embedFixtureAssets() {
    using runtime::EmbeddedAssets;
    EmbeddedAssets::add({"cp_background", "image", pngBytes(564, 340, 0xFFFFF0F0)});
    EmbeddedAssets::add({"cp_close", "image", pngBytes(56, 56, 0xFF802020)});
    std::vector<std::uint32_t> strip(274 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 274; ++x) strip[y * 274 + x] = y < 32 ? 0xFFFF0000 : 0xFF0000FF;
    auto title = runtime::encodePng(strip.data(), 274, 64, true);
    EmbeddedAssets::add(
        {"cp_title", "image", std::make_shared<const runtime::Bytes>(title.begin(), title.end())});
    for (const char* atlas : {"promotion", "logo"}) {
        const std::string prefix = std::string(atlas) == "promotion" ? "giftbox_" : "moviex instance_";
        EmbeddedAssets::add({atlas, "image", pngBytes(64, 32, 0xFF40A040)});
        EmbeddedAssets::add(
            {std::string(atlas) + ".xml", "xml",
             textBytes("<TextureAtlas imagePath=\"a.png\"><SubTexture name=\"" + prefix +
                       "0001\" x=\"0\" y=\"0\" width=\"32\" height=\"32\"/><SubTexture name=\"" + prefix +
                       "0002\" x=\"32\" y=\"0\" width=\"32\" height=\"32\"/></TextureAtlas>")});
    }
}

class PublishingTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::setConsoleEcho(false);
        runtime::clock::useVirtualTime(true);
        runtime::Files::setAppDir(dir.path());
        runtime::Files::setStorageDir(dir / "storage");
        runtime::config().saveDir = (dir / "saved").string();
        runtime::Settings::clear();
        runtime::capabilities() = runtime::Capabilities{};
        dressup::SystemUtil::resetForTests();
        dressup::GameInfo::resetForTests();
        dressup::ResManager::clear();
        resetPublishing();
        embedFixtureAssets();
        runtime::setBrowserOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        startServer({});
        for (const char* sim : {"sim.admob", "sim.baidu", "sim.baitong", "sim.nativeUtility",
                                "sim.socialShare", "sim.chatShare"})
            runtime::Settings::put(sim, "1");
        runtime::Settings::put("sim.ads.delayMs", "100");
        runtime::Settings::put("sim.share.loginDelayMs", "200");
        dressup::installExtensions();
        stage = runtime::make<engine::NativeStage>(480, 800, 480, 800);
        dressup::setPublishingStage(stage);
        frame = runtime::make<engine::Sprite>();
        stage->addChild(frame);
    }

    static void drainQueues() {
        until([] {
            for (const char* name : {"double", "DoubleThreading"})
                if (dressup::ResLoader::getInstance(name)->state != dressup::ResLoaderState::Idle)
                    return false;
            return runtime::activeNetworkTransfers() == 0;
        });
    }

    /// A second start within one test: the queues drained, the SDK and the registry forgotten.
    void restart() {
        drainQueues();
        if (stage) frame->removeChildren(0, -1, true);
        resetPublishing();
        dressup::ResManager::clear();
        embedFixtureAssets();
        dressup::installExtensions();
        dressup::setPublishingStage(stage);
        manager.reset();
    }

    void TearDown() override {
        drainQueues();
        if (stage) stage->removeChildren(0, -1, true);
        resetPublishing();
        runtime::setBrowserOpener({});
        runtime::timers::clearAll();
        dressup::ResManager::clear();
        runtime::Settings::clear();
        runtime::clock::useVirtualTime(false);
        server.reset();
    }

    static void resetPublishing() {
        testsupport::resetPublishingState();
        dressup::soundControl() = dressup::SoundControl{};
        dressup::SDKAPI::screenshot = nullptr;
        dressup::vaskapi._api.clear();
        runtime::Album::setSupportedForTests(std::nullopt);
    }

    void startServer(feedserver::FeedAnswers answers) {
        server.reset();
        server = std::make_unique<feedserver::FeedServer>(std::move(answers));
        for (const char* key :
             {"ad.host.cn", "ad.host.intl", "promotion.host.cn", "promotion.host.intl", "portal.host"})
            runtime::Settings::put(key, server->host());
    }

    void setLanguage(const std::string& language) {
        runtime::capabilities().language = language;
        dressup::SystemUtil::resetForTests();
    }

    /// One frame of 1000/60 virtual ms (network answers that arrived are delivered).
    static void frame1() {
        runtime::clock::setVirtualTime(runtime::getTimer() + 1000.0 / 60);
        testsupport::runFrame(false);
    }
    static void wait(double ms) {
        const double end = runtime::getTimer() + ms;
        while (runtime::getTimer() < end) frame1();
    }
    /// Frames until the condition holds, sleeping a little between them for the network; false after 5 s.
    static bool until(const std::function<bool()>& condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame1();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    /// The first object of that name on the native stage (depth first), or null.
    engine::DisplayObject* find(const std::string& name) const { return findIn(stage.get(), name); }
    static engine::DisplayObject* findIn(engine::DisplayObject* o, const std::string& name) {
        if (o->name() == name) return o;
        if (auto* c = dynamic_cast<engine::DisplayObjectContainer*>(o))
            for (auto& child : c->children())
                if (auto* hit = findIn(child.get(), name)) return hit;
        return nullptr;
    }

    /// A press and release at a native-stage point, through the stage's input path.
    void tapAt(float x, float y) {
        const auto window = stage->contentMatrix().transform({x, y});
        runtime::InputEvent down;
        down.type = runtime::InputEvent::Type::PointerDown;
        down.x = window.x;
        down.y = window.y;
        stage->handleInput(down);
        runtime::InputEvent up = down;
        up.type = runtime::InputEvent::Type::PointerUp;
        stage->handleInput(up);
    }
    /// Taps the centre of the named object; fails the test when it is missing.
    void tap(const std::string& name) {
        engine::DisplayObject* o = find(name);
        ASSERT_NE(o, nullptr) << name;
        const auto b = o->getBounds(stage.get());
        tapAt(b.x + b.width / 2, b.y + b.height / 2);
    }

    /// Attaches the SDK to the frame as the application frame does.
    void attach() {
        dressup::publishing::setupFrame({});
        manager = dressup::publishing::attachToFrame(*frame, *stage);
    }
    bool feedApplied() const { return manager && manager->_errorCode != -1; }

    testsupport::TempDir dir;
    std::unique_ptr<feedserver::FeedServer> server;
    Ref<engine::NativeStage> stage;
    Ref<engine::Sprite> frame;
    Ref<dressup::AdManager> manager;
    std::vector<std::string> opened;
    ConsoleLines console;
};

}  // namespace pubtest
