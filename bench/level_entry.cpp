// Entering the largest level of the application folder, as the player waits for it.
//
// In this process: the level scene pushed on a stand-in map, from the push to the level's "gameReady"
// (bundle, GUI package, background, hint picture and head mask loaded, the game screen built), against the
// floor of reading, unzipping and decoding the same files alone, one after another on one thread (what a
// loader that overlaps nothing would cost). Visits and floors alternate, round by round.
//
// In new processes: the whole game started headless, Play tapped, the map scrolled to the level's
// building and its introduction opened, then the time from the tap on its start button to the end of the
// frame that announces the level's "gameReady", with the frames timed as on a device (paced, real time,
// no waiting for workers); less the bubble's closing, against the decode floor. And the process's resident
// memory on the map, in the level and back on the map.
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "LevelHarness.h"
#include "app/GameSession.h"
#include "engine/Texture.h"
#include "harness/DisplayCommands.h"
#include "harness/ScriptRunner.h"
#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/Frame.h"
#include "runtime/ImageCodec.h"
#include "runtime/Settings.h"
#include "runtime/Zip.h"
#include "scenes/map/WorldMap.h"

using benchsupport::Clock;
using benchsupport::largestLevel;

namespace {

constexpr int ROUNDS = 9;
constexpr int TAP_RUNS = 5;
constexpr double ENTRY_GOAL = 0.6;

// The level's building on the map: its place in the main module's level list (1 = the first level).
int buildingOf(const std::string& level) {
    auto module = runtime::Files::readApp("main.dmod");
    std::string error;
    auto zip = runtime::ZipArchive::open(std::move(module.bytes), error);
    if (!zip) return 0;
    auto entries = zip->readAll(error);
    if (!entries) return 0;
    for (const auto& e : *entries) {
        if (e.name != "files/levels.txt") continue;
        const std::string text(e.bytes.begin(), e.bytes.end());
        int line = 0;  // the first line is the list's header
        for (std::size_t at = 0; at < text.size(); ++at) {
            if (text.compare(at, level.size(), level) == 0) return line;
            if (text[at] == '\n') ++line;
        }
    }
    return 0;
}

// --- The floor ---------------------------------------------------------------------------------------------

bool isPicture(const std::string& name) {
    for (const char* ext : {".png", ".jpg", ".webp"})
        if (name.ends_with(ext)) return true;
    return false;
}

void decodeOrDie(std::span<const std::uint8_t> bytes, const std::string& what) {
    auto r = runtime::decodeImage(bytes);
    if (!r.ok()) {
        std::printf("bench level_entry: %s: %s\n", what.c_str(), r.error.c_str());
        std::exit(1);
    }
}

// The same pixels as PNG (the runtime's encoder) for every picture of a bundle stored in another format.
std::map<std::string, runtime::Bytes>& pngVersions() {
    static std::map<std::string, runtime::Bytes> versions;
    return versions;
}

const runtime::Bytes& asPng(const runtime::ZipEntry& e) {
    auto& versions = pngVersions();
    auto it = versions.find(e.name);
    if (it == versions.end()) {
        auto r = runtime::decodeImage(e.bytes);
        it = versions
                 .emplace(e.name, runtime::encodePng(r.image.pixels.data(), r.image.width, r.image.height,
                                                     r.image.hasAlpha))
                 .first;
    }
    return it->second;
}

// Reading, unzipping and decoding the level's seven files, one after another on this thread. With `libpng`
// the bundles' pictures are decoded from PNG whatever their stored format (the floor of the PNG bundles the
// game had), else as stored.
double sequentialFloor(const std::string& level, bool libpng) {
    const auto start = Clock::now();
    for (const std::string& bundle : {level + "/work.qdr", std::string(dressup::DressupScene::GUI_BUNDLE)}) {
        auto file = runtime::Files::readApp(bundle);
        std::string error;
        auto zip = runtime::ZipArchive::open(std::move(file.bytes), error);
        auto entries = zip ? zip->readAll(error) : std::nullopt;
        if (!entries) {
            std::printf("bench level_entry: %s: %s\n", bundle.c_str(), error.c_str());
            std::exit(1);
        }
        for (const auto& e : *entries) {
            if (!isPicture(e.name)) continue;
            const bool convert = libpng && runtime::sniffImageFormat(e.bytes) != runtime::ImageFormat::Png;
            decodeOrDie(convert ? asPng(e) : e.bytes, e.name);
        }
    }
    for (const char* picture : {"bg.jpg", "idea.png", "headmask.png"}) {
        auto file = runtime::Files::readApp(level + "/" + picture);
        decodeOrDie(file.bytes, picture);
    }
    return benchsupport::msSince(start);
}

// --- Visits in this process
// ----------------------------------------------------------------------------------

// One visit: the push to "gameReady" in ms (-1 when the level did not load), then the slide-in and the way
// back, untimed.
double visit(benchsupport::LevelHarness& harness, const std::string& level) {
    const auto start = Clock::now();
    auto* scene = harness.enter(level);
    const double ms = benchsupport::msSince(start);
    harness.frames(30);
    harness.leave();
    return scene ? ms : -1;
}

int benchInProcess() {
    benchsupport::LevelHarness harness(540, 960);
    if (!harness.ok()) {
        std::printf("bench level_entry: main.dmod did not load (is %s baked?)\n",
                    runtime::Files::appDir().c_str());
        return 1;
    }
    const std::string level = largestLevel();
    const double floorFirst = sequentialFloor(level, true);
    sequentialFloor(level, false);
    const double first = visit(harness, level);
    if (first < 0) {
        std::printf("bench level_entry: the level %s did not load\n", level.c_str());
        return 1;
    }
    bool failed = false;
    const auto runs = benchsupport::interleave(
        ROUNDS,
        [&] {
            const double ms = visit(harness, level);
            failed = failed || ms < 0;
            return ms;
        },
        [&] { return sequentialFloor(level, true); });
    if (failed) {
        std::printf("bench level_entry: a visit of %s did not load\n", level.c_str());
        return 1;
    }
    benchsupport::printComparison("level_entry_push_to_ready", runs, ENTRY_GOAL);
    const auto fast = benchsupport::interleave(
        ROUNDS, [&] { return visit(harness, level); }, [&] { return sequentialFloor(level, false); });
    benchsupport::printComparison("level_entry_push_to_ready_vs_stored_formats", fast, 0);
    std::printf(
        "  level %s, the largest bundle; the first visit of the process %.1f ms (floor %.1f ms); the floor "
        "reads, unzips and decodes work.qdr, %s, bg.jpg, idea.png and headmask.png on one thread (first "
        "line: "
        "the bundles' pictures as PNG through libpng; second: as stored, WebP atlases through libwebp)\n",
        level.c_str(), first, floorFirst, dressup::DressupScene::GUI_BUNDLE);
    return 0;
}

// --- The whole game in a new process -----------------------------------------------------------------------

// The script from the title to the level's introduction bubble (the map opens on its bottom section; the
// higher buildings are reached by scrolling up to the top and slowly back down, as a finger does).
std::string tapScript(int building) {
    std::string script =
        "until gameReady 20000\n"
        "wait 1000\n"
        "tapname engine:app.index.index_play\n"
        "until visible:engine:app.worldMap 3000\n"
        "wait 1500\n"
        "mark map\n";
    if (building > 6)
        script +=
            "drag 270 150 270 900 300\nwait 1500\ndrag 270 150 270 900 300\nwait 1500\n"
            "drag 270 150 270 900 300\nwait 2000\ndrag 270 900 270 200 2000\nwait 3000\n";
    const std::string b = std::to_string(building);
    script += "tapname engine:**.building" + b +
              "\n"
              "until log:MAP: introduction of level " +
              b +
              ": 2000\n"
              "wait 1200\n"
              "mark tap\n"
              "trace on\n"
              "devicetiming on\n"
              "tapname engine:**.bubble.startButton\n"
              "until gameReady 20000\n"
              "mark ready\n"
              "frames 2\n"
              "devicetiming off\n"
              "trace off\n"
              "wait 1500\n"
              "mark level\n"
              "tapname engine:**.howToPlay.closeButton\n"  // a fresh storage folder's first visit
              "wait 700\n"
              "tapname engine:**.levelRoot.**.cat\n"
              "until visible:engine:**.okButton 2000\n"
              "tapname engine:**.okButton\n"
              "wait 1500\n"
              "mark back\n"
              "quit\n";
    return script;
}

int tapRun() {
    testsupport::TempDir storage;
    runtime::Files::setStorageDir(storage.path());
    for (const char* key : {"ad.host.cn", "ad.host.intl", "promotion.host.cn", "promotion.host.intl",
                            "stats.host.cn", "stats.host.intl", "portal.host"})
        runtime::Settings::override(key, "http://127.0.0.1:1");  // no server: every request fails at once
    runtime::setConsoleEcho(false);
    const std::string level = largestLevel();
    const int building = buildingOf(level);
    if (building <= 0) {
        std::fprintf(stderr, "level %s is not in the main module's level list\n", level.c_str());
        return 1;
    }
    runtime::ApplicationOptions options;
    options.headless = true;
    runtime::Application app(options);
    dressup::GameSession game(app);
    dressup::ScriptRunner runner(app);
    dressup::registerDisplayCommands(runner);
    std::vector<std::pair<std::string, Clock::time_point>> marks;
    std::vector<std::pair<std::string, long>> memory;
    runner.registerCommand("mark", [&](dressup::ScriptContext&, const std::vector<std::string>& args) {
        marks.emplace_back(args.at(0), Clock::now());
        memory.emplace_back(args.at(0), benchsupport::statusKb("VmRSS:"));
        // Where it goes: the allocator's blocks in use, the textures' pixels and the part of them also
        // held on the CPU beside the device copy.
        const auto textures = engine::textureStats();
        const struct mallinfo2 heap = mallinfo2();
        memory.emplace_back(args.at(0) + "_heap", long((heap.uordblks + heap.hblkhd) / 1024));
        memory.emplace_back(args.at(0) + "_heap_free", long(heap.fordblks / 1024));
        memory.emplace_back(args.at(0) + "_anonymous", benchsupport::rollupKb("Anonymous:"));
        memory.emplace_back(args.at(0) + "_textures", long(textures.bytes / 1024));
        memory.emplace_back(args.at(0) + "_texture_cpu", long(textures.cpuBytes / 1024));
        if (std::getenv("DRESSUP_BENCH_TEXTURES"))  // the list, while looking into a figure
            for (const auto& t : engine::liveTextures())
                std::fprintf(stderr, "%s texture %s %dx%d cpu %zu KB%s\n", args.at(0).c_str(), t.name.c_str(),
                             t.width, t.height, t.cpuBytes / 1024, t.onDevice ? " on device" : "");
        if (args.at(0) == "tap") std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak
        if (args.at(0) == "level") memory.emplace_back("peak", benchsupport::statusKb("VmHWM:"));
    });
    // DRESSUP_BENCH_TIMELINE=1: from the tap to "gameReady", every frame (real and virtual milliseconds
    // since the tap, where the frame before went) and every console line, on standard error.
    const bool timeline = std::getenv("DRESSUP_BENCH_TIMELINE") != nullptr;
    std::vector<std::string> events;
    Clock::time_point tapAt{};
    double tapVirtual = 0;
    bool tracing = false;
    const auto sinceTap = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - tapAt).count();
    };
    runtime::ConsoleHookId hook = 0;
    runtime::ScopedListener frames;
    if (timeline) {
        hook = runtime::addConsoleHook([&](const std::string& line) {
            if (!tracing) return;
            char head[64];
            std::snprintf(head, sizeof head, "%8.1f %8.1f  ", sinceTap(), runtime::getTimer() - tapVirtual);
            events.push_back(head + line);
        });
        frames = runtime::listenScoped(runtime::frameEvents(), runtime::ENTER_FRAME, [&](runtime::Event&) {
            if (!tracing) return;
            const auto& p = app.lastFramePhases();
            char line[200];
            std::snprintf(
                line, sizeof line,
                "%8.1f %8.1f  frame; the one before: wait %.1f input %.1f timers %.1f enterFrame %.1f "
                "render %.1f",
                sinceTap(), runtime::getTimer() - tapVirtual, p.waitMs, p.inputMs, p.timersMs, p.enterFrameMs,
                p.renderMs);
            events.emplace_back(line);
        });
    }
    runner.registerCommand("trace", [&](dressup::ScriptContext&, const std::vector<std::string>& args) {
        tracing = args.at(0) == "on";
        if (tracing) {
            tapAt = Clock::now();
            tapVirtual = runtime::getTimer();
        }
    });
    // From the tap to "gameReady" the frames run as on a device (see Application::setDeviceTiming).
    runner.registerCommand("devicetiming",
                           [&](dressup::ScriptContext&, const std::vector<std::string>& args) {
                               app.setDeviceTiming(args.at(0) == "on");
                           });
    std::string error;
    if (!runner.parse(tapScript(building), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (runner.run() != 0) {
        for (const auto& line : runner.consoleLines()) std::fprintf(stderr, "%s\n", line.c_str());
        return 1;
    }
    if (hook) runtime::removeConsoleHook(hook);
    for (const auto& line : events) std::fprintf(stderr, "%s\n", line.c_str());
    auto at = [&](const std::string& name) {
        for (const auto& [n, t] : marks)
            if (n == name) return t;
        return Clock::time_point{};
    };
    std::printf("tap_to_ready=%.3f\n",
                std::chrono::duration<double, std::milli>(at("ready") - at("tap")).count());
    for (const auto& [name, kb] : memory) std::printf("rss_%s_kb=%ld\n", name.c_str(), kb);
    std::printf("building=%d\n", building);
    std::fflush(stdout);
    return 0;
}

int benchTap() {
    const std::string level = largestLevel();
    // The bubble's closing, which the loads now run behind, is the entrance's intended animation; what the
    // player waits beyond it is compared with the decode floor.
    const double animationMs = dressup::WorldMap::CLOSE_SECONDS * 1000;
    std::vector<double> map, inLevel, peak, back, whole;
    int building = 0;
    bool failed = false;
    const auto runs = benchsupport::interleave(
        TAP_RUNS,
        [&] {
            auto figures = benchsupport::childFigures("--tap-run");
            if (figures.empty()) {
                failed = true;
                return 0.0;
            }
            map.push_back(figures["rss_map_kb"] / 1024);
            inLevel.push_back(figures["rss_level_kb"] / 1024);
            peak.push_back(figures["rss_peak_kb"] / 1024);
            back.push_back(figures["rss_back_kb"] / 1024);
            building = int(figures["building"]);
            whole.push_back(figures["tap_to_ready"]);
            return figures["tap_to_ready"] - animationMs;
        },
        [&] { return sequentialFloor(level, true); });
    if (failed) {
        std::printf("bench level_entry_from_tap: the game run failed (run with --tap-run to see why)\n");
        return 1;
    }
    benchsupport::printComparison("level_entry_from_tap", runs, ENTRY_GOAL);
    const auto w = benchsupport::rangeOf(whole);
    std::printf(
        "  frames timed as on a device: from the tap on start to \"gameReady\" %.1f ms (%.1f-%.1f), of which "
        "the bubble's closing is %.0f ms; the value is the rest, the floor the libpng decode floor above\n",
        w.median, w.min, w.max, animationMs);
    const auto m = benchsupport::rangeOf(map), l = benchsupport::rangeOf(inLevel),
               p = benchsupport::rangeOf(peak), b = benchsupport::rangeOf(back);
    std::printf("bench level_visit_resident_mb value=%.1f floor=none ratio=none goal=170\n", l.median);
    std::printf(
        "  whole game in a new process, building %d (level %s): resident memory on the map %.1f-%.1f MB, "
        "in the level %.1f-%.1f MB (peak %.1f-%.1f MB), back on the map %.1f-%.1f MB\n",
        building, level.c_str(), m.min, m.max, l.min, l.max, p.min, p.max, b.min, b.max);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchsupport::useBenchAppDir();
    runtime::setConsoleEcho(false);
    if (argc > 1 && std::strcmp(argv[1], "--tap-run") == 0) return tapRun();
    if (largestLevel().empty()) {
        std::printf("bench level_entry: no level in %s (is it baked?)\n", runtime::Files::appDir().c_str());
        return 1;
    }
    int status = benchInProcess();
    std::fflush(stdout);
    status |= benchTap();
    std::fflush(stdout);
    return status;
}
