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
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/GameSession.h"
#include "harness/DisplayCommands.h"
#include "harness/ScriptRunner.h"
#include "runtime/Application.h"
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

// The longest frame of a stretch, by phase.
struct LongestFrame {
    runtime::FramePhases phases;

    void take(const runtime::FramePhases& frame) {
        if (frame.totalMs() > phases.totalMs()) phases = frame;
    }
    void print(const char* key) const {
        std::printf(
            "%s=%.3f\n%s_wait=%.3f\n%s_input=%.3f\n%s_timers=%.3f\n%s_enter_frame=%.3f\n"
            "%s_render=%.3f\n%s_slice=%.3f\n",
            key, phases.totalMs(), key, phases.waitMs, key, phases.inputMs, key, phases.timersMs, key,
            phases.enterFrameMs, key, phases.renderMs, key, phases.sliceMs);
    }
};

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
    const auto& entry = game.entry();
    double animationStart = -1, animationEnd = -1, titleShown = -1;
    LongestFrame title, animationWork;
    for (int frame = 0; frame < 2000 && titleShown < 0; ++frame) {
        app.step();
        if (animationStart < 0 && entry.videoObj()) animationStart = benchsupport::msSince(start);
        if (animationStart >= 0 && animationEnd < 0) {
            // The pictures decode meanwhile: a headless frame waits for them, a device's does not.
            runtime::FramePhases work = app.lastFramePhases();
            work.waitMs = 0;
            animationWork.take(work);
        }
        if (animationStart >= 0 && animationEnd < 0 && entry.animationEnd()) {
            animationEnd = benchsupport::msSince(start);
            continue;  // the frame that shows the animation's last picture belongs to it
        }
        if (animationEnd >= 0) title.take(app.lastFramePhases());
        // "gameReady" comes with the title scene, which the same frame draws.
        if (auto* host = engine::DisplayHost::current();
            entry.gameReady() && host && host->engine() && host->engine()->framesDrawn() > 0)
            titleShown = benchsupport::msSince(start);
    }
    if (titleShown < 0 || animationEnd < 0) return 1;
    for (int frame = 0; frame < 60; ++frame) {
        app.step();
        title.take(app.lastFramePhases());
    }
    // Play, and the world map's entry: at each "enterFrame" the frame before it is complete.
    dressup::ScriptRunner runner(app);
    dressup::registerDisplayCommands(runner);
    LongestFrame map;
    bool tapped = false;
    auto listener = runtime::frameEvents().addEventListener(runtime::ENTER_FRAME, [&](runtime::Event&) {
        if (tapped) map.take(app.lastFramePhases());
        tapped = true;
    });
    std::string error;
    runner.parse(
        "tapname engine:app.index.index_play\nuntil visible:engine:app.worldMap 3000\nwait 1000\nquit\n",
        error);
    const int status = runner.run();
    runtime::frameEvents().removeEventListener(listener);
    std::printf("start_less_animation=%.3f\nanimation=%.3f\nfirst_frame=%.3f\nbefore_animation=%.3f\n",
                titleShown - (animationEnd - animationStart), animationEnd - animationStart, titleShown,
                animationStart);
    title.print("title_stall");
    animationWork.print("animation_frame");
    map.print("map_stall");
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

    std::vector<double> totals, animations, titleStalls, mapStalls, animationFrames, beforeAnimation;
    std::map<std::string, double> worstTitle, worstMap;  // the phases of the longest frame over the starts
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
            beforeAnimation.push_back(f["before_animation"]);
            titleStalls.push_back(f["title_stall"]);
            mapStalls.push_back(f["map_stall"]);
            animationFrames.push_back(f["animation_frame"]);
            if (f["title_stall"] > worstTitle["title_stall"]) worstTitle = f;
            if (f["map_stall"] > worstMap["map_stall"]) worstMap = f;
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
               title = benchsupport::rangeOf(titleStalls), map = benchsupport::rangeOf(mapStalls),
               animationFrame = benchsupport::rangeOf(animationFrames),
               before = benchsupport::rangeOf(beforeAnimation);
    // "No frame over 33 ms": the value is the longest frame of all the starts, not a typical one.
    std::printf("bench startup_longest_frame_title value=%.3f floor=none ratio=none goal=%.0f\n", title.max,
                STALL_MS);
    std::printf("bench startup_longest_frame_map value=%.3f floor=none ratio=none goal=%.0f\n", map.max,
                STALL_MS);
    std::printf(
        "  %d cold starts, one process each, headless: start to the title's first frame %.1f-%.1f ms, of it "
        "%.1f-%.1f ms before the preload animation starts, the animation %.1f-%.1f ms (its longest frame "
        "less waiting for the workers %.1f-%.1f ms); longest frame after the animation %.1f-%.1f ms (median "
        "%.1f), from Play to a second after the map shows %.1f-%.1f ms (median %.1f)\n",
        ROUNDS, total.min, total.max, before.min, before.max, animation.min, animation.max,
        animationFrame.min, animationFrame.max, title.min, title.max, title.median, map.min, map.max,
        map.median);
    for (auto [figures, key] : {std::pair{&worstTitle, "title_stall"}, std::pair{&worstMap, "map_stall"}}) {
        auto phase = [&](const char* name) { return (*figures)[std::string(key) + "_" + name]; };
        std::printf(
            "  the longest %s frame of the starts, %.1f ms: waiting for workers %.1f, input and completions "
            "%.1f, timers %.1f, enterFrame %.1f, drawing %.1f, UI-thread jobs %.1f\n",
            key == std::string("title_stall") ? "title" : "map", (*figures)[key], phase("wait"),
            phase("input"), phase("timers"), phase("enter_frame"), phase("render"), phase("slice"));
    }
    return 0;
}
