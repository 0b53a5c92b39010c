// Start-up cost of a cold start: each start runs in a new process, so nothing is decoded or cached in the
// program yet. The value is the time from constructing the runtime to the first frame the engine draws (the
// title), less the preload animation's own duration (the frames from the one that starts it to the one
// that shows its last picture: on a device the player watches it whatever the start-up costs). The floor,
// also in a new process each time and alternating with the starts, reads and decodes exactly what the title
// needs: the main module, the preload animation's frames, the default font and the title's two pictures.
//
// Also the longest UI-thread frame after the animation, up to one second after the title shows, and from
// the tap on Play until one second after the world map shows: a frame over 33 ms is a visible stall.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/GameSession.h"
#include "harness/DisplayCommands.h"
#include "harness/ScriptRunner.h"
#include "runtime/Capabilities.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/Frame.h"
#include "runtime/ImageCodec.h"
#include "runtime/PreloadAnimation.h"
#include "runtime/Settings.h"
#include "runtime/Zip.h"
#include "support/TempDir.h"

namespace {

using benchsupport::Clock;

constexpr int ROUNDS = 5;
constexpr double START_GOAL = 1.2;
constexpr double STALL_MS = 33;

void noServers() {
    for (const char* key : {"ad.host.cn", "ad.host.intl", "promotion.host.cn", "promotion.host.intl",
                            "stats.host.cn", "stats.host.intl", "portal.host"})
        runtime::Settings::override(key, "http://127.0.0.1:1");  // every request fails at once
}

// One cold start in this process; prints its figures as KEY=VALUE lines.
int coldRun() {
    testsupport::TempDir storage;
    runtime::Files::setStorageDir(storage.path());
    noServers();
    const auto start = Clock::now();
    runtime::ApplicationOptions options;
    options.headless = true;
    runtime::Application app(options);
    dressup::GameSession game(app);
    double animationStart = -1, animationEnd = -1, firstFrame = -1, titleStall = 0;
    for (int frame = 0; frame < 2000 && firstFrame < 0; ++frame) {
        const auto stepStart = Clock::now();
        app.step();
        const double stepMs = benchsupport::msSince(stepStart);
        const auto& entry = game.entry();
        if (animationStart < 0 && entry.videoObj()) animationStart = benchsupport::msSince(start);
        if (animationStart >= 0 && animationEnd < 0 && entry.animationEnd()) {
            animationEnd = benchsupport::msSince(start);
            continue;  // the frame that shows the animation's last picture belongs to it
        }
        if (animationEnd >= 0) titleStall = std::max(titleStall, stepMs);
        if (auto* host = engine::DisplayHost::current();
            host && host->engine() && host->engine()->framesDrawn() > 0)
            firstFrame = benchsupport::msSince(start);
    }
    if (firstFrame < 0 || animationEnd < 0) return 1;
    for (int frame = 0; frame < 60; ++frame) {
        const auto stepStart = Clock::now();
        app.step();
        titleStall = std::max(titleStall, benchsupport::msSince(stepStart));
    }
    // Play, and the world map's entry: every frame's length from one "enterFrame" to the next.
    dressup::ScriptRunner runner(app);
    dressup::registerDisplayCommands(runner);
    double mapStall = 0;
    Clock::time_point last{};
    auto listener = runtime::frameEvents().addEventListener(runtime::ENTER_FRAME, [&](runtime::Event&) {
        const auto now = Clock::now();
        if (last != Clock::time_point{})
            mapStall = std::max(mapStall, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    });
    std::string error;
    runner.parse(
        "tapname engine:app.index.index_play\nuntil visible:engine:app.worldMap 3000\nwait 1000\nquit\n",
        error);
    const int status = runner.run();
    runtime::frameEvents().removeEventListener(listener);
    std::printf(
        "start_less_animation=%.3f\nanimation=%.3f\nfirst_frame=%.3f\ntitle_stall=%.3f\nmap_stall=%.3f\n",
        firstFrame - (animationEnd - animationStart), animationEnd - animationStart, firstFrame, titleStall,
        mapStall);
    std::fflush(stdout);  // the lines must survive a fault in the services' teardown at exit
    return status;
}

// Reading and decoding what the title needs, and nothing else, in this process.
int floorRun() {
    const auto start = Clock::now();
    auto module = runtime::Files::readApp("main.dmod");
    std::string error;
    auto zip = runtime::ZipArchive::open(std::move(module.bytes), error);
    auto entries = zip ? zip->readAll(error) : std::nullopt;
    if (!entries) return 1;
    int titlePictures = 0;
    for (const auto& e : *entries)
        if (e.name == "images/indexBackground.jpg" || e.name == "atlases/index.png") {
            if (!runtime::decodeImage(e.bytes).ok()) return 1;
            ++titlePictures;
        }
    const auto video = runtime::preloadAnimation(runtime::capabilities().language == "zh-CN");
    if (auto videoZip = runtime::ZipArchive::open(runtime::Bytes(video.begin(), video.end()), error))
        if (auto videoEntries = videoZip->readAll(error))
            for (const auto& e : *videoEntries)
                if (e.name == "frames.png") runtime::decodeImage(e.bytes);
    for (const auto& name : runtime::Files::list(runtime::Files::appDir() / "fonts"))
        runtime::Files::read(runtime::Files::appDir() / "fonts" / name);
    std::printf("floor=%.3f\n", benchsupport::msSince(start));
    return titlePictures == 2 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    benchsupport::useBenchAppDir();
    runtime::setConsoleEcho(false);
    if (argc > 1 && std::strcmp(argv[1], "--cold-run") == 0) return coldRun();
    if (argc > 1 && std::strcmp(argv[1], "--floor-run") == 0) return floorRun();

    std::vector<double> totals, animations, titleStalls, mapStalls;
    bool failed = false;
    const auto runs = benchsupport::interleave(
        ROUNDS,
        [&] {
            auto f = benchsupport::childFigures("--cold-run");
            if (f.empty()) {
                failed = true;
                return -1.0;
            }
            totals.push_back(f["first_frame"]);
            animations.push_back(f["animation"]);
            titleStalls.push_back(f["title_stall"]);
            mapStalls.push_back(f["map_stall"]);
            return f["start_less_animation"];
        },
        [&] {
            auto f = benchsupport::childFigures("--floor-run");
            if (f.empty()) failed = true;
            return f.empty() ? -1.0 : f["floor"];
        });
    if (failed) {
        std::printf("bench startup: a start failed (is %s baked? --cold-run shows why)\n",
                    runtime::Files::appDir().c_str());
        return 1;
    }
    benchsupport::printComparison("startup_cold", runs, START_GOAL);
    const auto total = benchsupport::rangeOf(totals), animation = benchsupport::rangeOf(animations),
               title = benchsupport::rangeOf(titleStalls), map = benchsupport::rangeOf(mapStalls);
    std::printf("bench startup_longest_frame_title value=%.3f floor=none ratio=none goal=%.0f\n",
                title.median, STALL_MS);
    std::printf("bench startup_longest_frame_map value=%.3f floor=none ratio=none goal=%.0f\n", map.median,
                STALL_MS);
    std::printf(
        "  cold starts, one process each, headless: start to the title's first frame %.1f-%.1f ms, the "
        "preload "
        "animation %.1f-%.1f ms; longest frame after the animation %.1f-%.1f ms, from Play to a second after "
        "the map shows %.1f-%.1f ms\n",
        total.min, total.max, animation.min, animation.max, title.min, title.max, map.min, map.max);
    return 0;
}
