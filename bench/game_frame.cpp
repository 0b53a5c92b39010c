// A frame of the game screen while the player drags an item, on a 1080 x 1920 screen and the software
// renderer: the largest level, every category dressed, an icon held above the heroine. Each frame of a
// drag draws the whole tree again (Engine::render of a changed stage).
//
// Two comparisons, each measured round by round in alternation:
// - game_frame_drag: the frame as the engine draws it against the same frame with the engine's large-picture
//   drawing switched off (every picture one full quad, blended), which is how every frame was drawn before;
// - game_frame_engine_overhead: the frame against replaying the very SDL_RenderGeometry calls the engine made
//   for it through SDL alone, with their clips; also as callgrind instruction counts, which a busy machine
//   does not disturb.
#include <SDL.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "LevelHarness.h"
#include "ReplayBatches.h"
#include "dressup/items/ItemList.h"
#include "dressup/screen/GameScreen.h"
#include "engine/Painter.h"

namespace {

using benchsupport::Clock;

constexpr int SCREEN_W = 1080, SCREEN_H = 1920;
constexpr int ROUNDS = 9, FRAMES = 20, CALLGRIND_FRAMES = 5;
constexpr double DRAG_GOAL = 0.8, OVERHEAD_GOAL = 1.1;

struct DragScene {
    benchsupport::LevelHarness harness{SCREEN_W, SCREEN_H};
    SDL_Renderer* renderer = nullptr;
    std::vector<engine::RecordedBatch> batches;

    // Enters the level, dresses one item of every category and holds the first icon above the heroine.
    bool setUp() {
        if (!harness.ok()) return false;
        auto* scene = harness.enter(benchsupport::largestLevel());
        if (!scene) return false;
        harness.frames(120);  // the entering image goes, the slide-in plays
        dressup::GameScreen& screen = *scene->levelRoot()->gameScreen();
        for (int c = 0; c < int(dressup::GameScreen::gameConfig.size()); ++c) {
            screen.setCurrentCategory(c);
            screen.currentIndex = 1;
            screen.updateAvatar();
        }
        screen.setCurrentCategory(0);
        screen.updateItemList();
        harness.frames(60);
        auto& app = harness.app();
        auto& engine = harness.engine();
        auto* icon = screen.itemList->getChildAt(0);
        if (!icon) return false;
        const auto b = icon->getBounds(&engine.stage());
        const auto from = engine.stageToWindow({b.x + b.width / 2, b.y + b.height / 2});
        app.injectPointer(runtime::InputEvent::Type::PointerDown, from.x, from.y, 0);
        app.step();
        for (int i = 1; i <= 20; ++i) {
            app.injectPointer(runtime::InputEvent::Type::PointerMove, from.x, from.y - 600.0f * i / 20, 0);
            app.step();
        }
        harness.frames(30);  // the sparkle and the click settle; the finger stays down
        renderer = app.renderer();
        engine::Painter::recordInto(&batches);
        engineFrame();
        engine::Painter::recordInto(nullptr);
        return !batches.empty();
    }

    void engineFrame() {
        harness.engine().stage().markRedraw();
        harness.engine().render(renderer);
    }

    void rawFrame() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        benchsupport::replayBatches(renderer, batches);
    }

    double timeFrames(bool raw, int frames) {
        const auto start = Clock::now();
        for (int i = 0; i < frames; ++i) raw ? rawFrame() : engineFrame();
        return benchsupport::msSince(start) / frames;
    }

    double timePlainFrames(int frames) {
        engine::setFastPictureDrawing(false);
        const double ms = timeFrames(false, frames);
        engine::setFastPictureDrawing(true);
        return ms;
    }
};

// Under callgrind: the instructions of CALLGRIND_FRAMES frames of each kind, one dump each.
int callgrindRun() {
    DragScene scene;
    if (!scene.setUp()) return 1;
    const auto measure = [&](const char* name, bool raw) {
        for (int i = 0; i < 2; ++i) raw ? scene.rawFrame() : scene.engineFrame();
        CALLGRIND_START_INSTRUMENTATION;
        for (int i = 0; i < CALLGRIND_FRAMES; ++i) raw ? scene.rawFrame() : scene.engineFrame();
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(name);
    };
    measure("engine", false);
    engine::setFastPictureDrawing(false);
    measure("plain", false);
    engine::setFastPictureDrawing(true);
    measure("raw", true);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchsupport::useBenchAppDir();
    if (argc > 1 && std::strcmp(argv[1], "--callgrind") == 0) return callgrindRun();
    DragScene scene;
    if (!scene.setUp()) {
        std::printf("bench game_frame: the level could not be entered and dressed (is %s baked?)\n",
                    runtime::Files::appDir().c_str());
        return 1;
    }
    scene.timeFrames(false, 5);  // warm the caches
    scene.timePlainFrames(5);
    const auto drag = benchsupport::interleave(
        ROUNDS, [&] { return scene.timeFrames(false, FRAMES); },
        [&] { return scene.timePlainFrames(FRAMES); });
    benchsupport::printComparison("game_frame_drag_1080x1920", drag, DRAG_GOAL);
    const auto overhead = benchsupport::interleave(
        ROUNDS, [&] { return scene.timeFrames(false, FRAMES); },
        [&] { return scene.timeFrames(true, FRAMES); });
    benchsupport::printComparison("game_frame_engine_overhead_1080x1920", overhead, OVERHEAD_GOAL);
    std::size_t quads = 0;
    for (const auto& b : scene.batches) quads += b.indices.size() / 6;
    std::printf("  a drag frame: %zu draw calls, %zu quads\n", scene.batches.size(), quads);
    std::fflush(stdout);

    auto counts = benchsupport::callgrindInstructions("--callgrind");
    const double engine = double(counts["engine"]), plain = double(counts["plain"]),
                 raw = double(counts["raw"]);
    if (engine > 0 && plain > 0 && raw > 0) {
        std::printf(
            "bench game_frame_drag_1080x1920_instructions value=%.1f floor=%.1f ratio=%.3f goal=%.2f\n",
            engine / 1e6 / CALLGRIND_FRAMES, plain / 1e6 / CALLGRIND_FRAMES, engine / plain, DRAG_GOAL);
        std::printf(
            "bench game_frame_engine_overhead_1080x1920_instructions value=%.1f floor=%.1f ratio=%.3f "
            "goal=%.2f\n",
            engine / 1e6 / CALLGRIND_FRAMES, raw / 1e6 / CALLGRIND_FRAMES, engine / raw, OVERHEAD_GOAL);
        std::printf("  instruction counts in millions per frame, callgrind, %d frames each\n",
                    CALLGRIND_FRAMES);
    } else {
        std::printf("  instruction counts: valgrind is not installed or its run failed\n");
    }
    return 0;
}
