// The page's window.game for tests: tree() and stats() give the same JSON as the headless runner's `tree`
// and `stats` commands, and stats() adds the start as the page saw it ("pageStart"). Read-only: input never
// goes through here.
#include <emscripten.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "engine/DisplayHost.h"
#include "engine/MovieClip.h"
#include "harness/DisplayCommands.h"
#include "runtime/Application.h"
#include "runtime/Frame.h"
#include "runtime/WorkerPool.h"

namespace {

const auto started = std::chrono::steady_clock::now();

// The start's milestones on the page's clock (performance.now(): milliseconds since the navigation, the
// clock of the browser's own resource timings), so that a benchmark can tell the program's start, the
// preload animation the player watches and the work after it apart: the engine's first frame, and the
// title shown (its Play button drawn). Each is -1 until seen; a milestone is seen at the start of the frame
// after the one that showed it.
struct StartWatch {
    double programStart = emscripten_get_now();
    double firstFrame = -1;
    double animationStart = -1;
    double animationEnd = -1;
    double titleFrame = -1;
    double titleShown = -1;
    // What jobs held the page's thread for until the title showed (picture and module decoding).
    runtime::SliceStats jobsBeforeTitle;
    runtime::ListenerId listener = 0;

    StartWatch() {
        listener = runtime::frameEvents().addEventListener(runtime::ENTER_FRAME,
                                                           [this](runtime::Event&) { onFrame(); });
        dressup::registerStatsSection("pageStart", [this] { return figures(); });
    }

    void onFrame() {
        const double now = emscripten_get_now();
        if (firstFrame < 0) firstFrame = now;
        engine::DisplayHost* host = engine::DisplayHost::current();
        if (!host) return;
        // The entry's animation plays in "videoContainer" and stops on its last picture.
        const engine::NativeStage& native = host->nativeStage();
        const auto* video =
            dynamic_cast<const engine::DisplayObjectContainer*>(native.getChildByName("videoContainer"));
        const auto* clip = video && video->numChildren() > 0
                               ? dynamic_cast<const engine::MovieClip*>(video->getChildAt(0))
                               : nullptr;
        if (animationStart < 0 && clip) animationStart = now;
        if (animationStart >= 0 && animationEnd < 0 &&
            (!clip || clip->currentFrame() == clip->numFrames() - 1))
            animationEnd = now;
        engine::Engine* engine = host->engine();
        if (!engine || engine->framesDrawn() == 0) return;
        if (titleFrame < 0) titleFrame = now;
        if (!shown(engine->stage(), {"app", "index", "index_play"})) return;
        titleShown = now;
        jobsBeforeTitle = runtime::workerSliceStats();
        runtime::frameEvents().removeEventListener(listener);
    }

    // Whether the object at this path of names below root is there and it and its parents are visible.
    static bool shown(const engine::DisplayObjectContainer& root, std::initializer_list<const char*> path) {
        const engine::DisplayObject* at = &root;
        for (const char* name : path) {
            const auto* container = dynamic_cast<const engine::DisplayObjectContainer*>(at);
            at = container ? container->getChildByName(name) : nullptr;
            if (!at || !at->visible()) return false;
        }
        return true;
    }

    nlohmann::json figures() const {
        return {{"programStart", programStart},
                {"firstFrame", firstFrame},
                {"animationStart", animationStart},
                {"animationEnd", animationEnd},
                {"titleFrame", titleFrame},
                {"titleShown", titleShown},
                {"jobsBeforeTitle",
                 {{"jobs", jobsBeforeTitle.jobs},
                  {"totalMs", jobsBeforeTitle.totalMs},
                  {"longestJobMs", jobsBeforeTitle.longestJobMs}}}};
    }
};

StartWatch& startWatch() {
    static StartWatch watch;
    return watch;
}
[[maybe_unused]] const bool watching = (startWatch(), true);

// A copy the page's script frees.
char* give(const std::string& text) {
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out) std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* dressup_probe_tree() {
    return give(dressup::displayTree().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

EMSCRIPTEN_KEEPALIVE char* dressup_probe_stats() {
    runtime::Application* app = runtime::Application::instance();
    return give(app ? dressup::displayStats(*app, started)
                          .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                    : "{}");
}
}
