// Start-up cost: from constructing the runtime to the first frame the engine draws, in a headless run, less
// the preload animation's own duration (the frames from the one that starts it to the one that shows its
// last picture: on a device the player watches it whatever the start-up costs), against the floor of
// reading and decoding the same files alone (the main module, the preload animation's frames, the default
// font). Prints "bench startup value=V floor=F ratio=R goal=G".
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/GameSession.h"
#include "resources/ResManager.h"
#include "runtime/Capabilities.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Files.h"
#include "runtime/ImageCodec.h"
#include "runtime/PreloadAnimation.h"
#include "runtime/Settings.h"
#include "runtime/SharedObject.h"
#include "runtime/Timers.h"
#include "runtime/Zip.h"
#include "support/TempDir.h"
#include "system/GameInfo.h"
#include "system/Log.h"
#include "system/Screen.h"
#include "system/SystemUtil.h"

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void resetServices() {
    runtime::timers::clearAll();
    dressup::ResManager::clear();
    runtime::EmbeddedAssets::clear();
    runtime::SharedObject::forgetAll();
    dressup::Screen::resetForTests();
    dressup::GameInfo::resetForTests();
    dressup::SystemUtil::resetForTests();
    dressup::LogImpl::instance().resetForTests();
}

struct Start {
    double toFirstEngineFrame = -1;  // ms, -1 when the engine never drew
    double animation = 0;            // ms of the frames that played the preload animation
};

// One start of the game.
Start startOnce() {
    resetServices();
    const auto start = Clock::now();
    runtime::ApplicationOptions options;
    options.headless = true;
    runtime::Application app(options);
    dressup::GameSession game(app);
    Start result;
    double animationStart = -1;
    for (int frame = 0; frame < 2000; ++frame) {
        app.step();
        const auto& entry = game.entry();
        if (animationStart < 0 && entry.videoObj()) animationStart = msSince(start);
        if (animationStart >= 0 && result.animation == 0 && entry.animationEnd())
            result.animation = msSince(start) - animationStart;
        if (auto* host = engine::DisplayHost::current();
            host && host->engine() && host->engine()->framesDrawn() > 0) {
            result.toFirstEngineFrame = msSince(start);
            return result;
        }
    }
    return result;
}

// Reading and decoding what the start-up reads and decodes, and nothing else.
double floorOnce() {
    const auto start = Clock::now();
    auto module = runtime::Files::readApp("main.dmod");
    std::string error;
    if (auto zip = runtime::ZipArchive::open(std::move(module.bytes), error)) zip->readAll(error);
    const auto video = runtime::preloadAnimation(runtime::capabilities().language == "zh-CN");
    if (auto zip = runtime::ZipArchive::open(runtime::Bytes(video.begin(), video.end()), error)) {
        if (auto entries = zip->readAll(error))
            for (const auto& e : *entries)
                if (e.name == "frames.png") runtime::decodeImage(e.bytes);
    }
    for (const auto& name : runtime::Files::list(runtime::Files::appDir() / "fonts"))
        runtime::Files::read(runtime::Files::appDir() / "fonts" / name);
    return msSince(start);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    testsupport::TempDir storage;
    runtime::Files::setAppDir(DRESSUP_APP_DIR);
    runtime::Files::setStorageDir(storage.path());
    runtime::Settings::override("stats.host.intl", "http://127.0.0.1:1");  // no statistics server needed
    runtime::setConsoleEcho(false);
    std::vector<double> starts, totals, animations, floors;
    for (int i = 0; i < 7; ++i) {
        const Start s = startOnce();
        if (s.toFirstEngineFrame < 0) {
            std::printf("bench startup: the engine never drew a frame (is %s baked?)\n", DRESSUP_APP_DIR);
            return 1;
        }
        starts.push_back(s.toFirstEngineFrame - s.animation);
        totals.push_back(s.toFirstEngineFrame);
        animations.push_back(s.animation);
        floors.push_back(floorOnce());
    }
    runtime::setConsoleEcho(true);
    const double value = median(starts), floor = median(floors);
    std::printf("bench startup value=%.3f floor=%.3f ratio=%.3f goal=none\n", value, floor, value / floor);
    std::printf(
        "  start to first engine frame %.1f ms less the preload animation's %.1f ms (medians of 7, "
        "headless); "
        "reading and decoding main.dmod, the preload frames and the font alone %.1f ms\n",
        median(totals), median(animations), floor);
    std::fflush(stdout);  // the lines must survive a fault in the services' teardown at exit
    return 0;
}
