// Soak: 200 visits of a baked level, each entered from a stand-in map scene, loaded to its game screen,
// dressed with two items dragged from the item list onto the heroine, and left through the pop that disposes
// it. Process memory, live textures, registry size and open file descriptors are taken after a first visit
// (which loads what stays for the run) and after the last; each must come back to its first value, process
// memory within 5 %.
#include <dirent.h>
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchSupport.h"
#include "LevelHarness.h"
#include "dressup/avatar/Avatar.h"
#include "dressup/items/ItemList.h"
#include "dressup/landing/HowToPlay.h"
#include "dressup/screen/GameScreen.h"
#include "engine/Texture.h"

namespace {

constexpr const char* LEVEL = "F808072C-20F2-4D64-871D-FFF32F3A7E25";
constexpr int VISITS = 200;

long residentKb() {
    return benchsupport::statusKb("VmRSS:");
}

/// Resident memory once the allocator has handed its free pages back: what stays allocated.
long trimmedKb() {
    malloc_trim(0);
    return residentKb();
}

int openDescriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n - 1;  // the listing's own
}

struct Footprint {
    long rssKb;
    int textures;
    std::size_t registered;
    int descriptors;
};

Footprint footprint() {
    return {residentKb(), engine::textureStats().count, dressup::ResManager::resList.size(),
            openDescriptors()};
}

void line(const char* name, double end, double start, double goal) {
    const double ratio = start > 0 ? end / start : (end == 0 ? 1.0 : 0.0);
    std::printf("bench %s value=%.0f floor=%.0f ratio=%.3f goal=%.2f\n", name, end, start, ratio, goal);
}

}  // namespace

int main() {
    benchsupport::useBenchAppDir();
    benchsupport::LevelHarness harness(540, 960);
    if (!harness.ok()) {
        std::printf("bench soak: main.dmod did not load (is %s baked?)\n", runtime::Files::appDir().c_str());
        return 1;
    }
    runtime::Application& app = harness.app();
    engine::Engine& engine = harness.engine();

    // A finger dragging the item list's INDEX-th icon 400 window pixels up, onto the heroine.
    auto dress = [&](dressup::GameScreen& screen, int index) {
        auto* icon = screen.itemList->getChildAt(index);
        const auto b = icon->getBounds(&engine.stage());
        const auto from = engine.stageToWindow({b.x + b.width / 2, b.y + b.height / 2});
        app.injectPointer(runtime::InputEvent::Type::PointerDown, from.x, from.y, 0);
        app.step();
        for (int i = 1; i <= 30; ++i) {
            app.injectPointer(runtime::InputEvent::Type::PointerMove, from.x, from.y - 400.0f * i / 30, 0);
            app.step();
        }
        app.injectPointer(runtime::InputEvent::Type::PointerUp, from.x, from.y - 400, 0);
        for (int i = 0; i < 20; ++i) app.step();
    };
    // A tap on the middle of an object.
    auto tap = [&](engine::DisplayObject& object) {
        const auto b = object.getBounds(&engine.stage());
        const auto at = engine.stageToWindow({b.x + b.width / 2, b.y + b.height / 2});
        app.injectPointer(runtime::InputEvent::Type::PointerDown, at.x, at.y, 0);
        app.step();
        app.injectPointer(runtime::InputEvent::Type::PointerUp, at.x, at.y, 0);
        for (int i = 0; i < 40; ++i) app.step();
    };
    auto wears = [](const dressup::Avatar& model, const std::string& item) {
        for (int i = 0; i < model.numLayers(); ++i)
            if (model.layerName(i) == item) return true;
        return false;
    };
    auto visit = [&](int n) {
        auto* scene = harness.enter(LEVEL);
        if (!scene) return false;
        harness.frames(90);  // the entering image goes, the slide-in plays
        // The first visit of a fresh storage folder opens with how to play.
        if (const auto& help = dressup::HowToPlay::instance; help && help->stage()) tap(*help->closeButton);
        dressup::GameScreen& screen = *scene->levelRoot()->gameScreen();
        // The first category of this level lists the items cat01_01 .. cat01_06 in order.
        for (const int index : {n % 6, (n + 3) % 6}) {
            dress(screen, index);
            if (!wears(*screen.model, "cat01_0" + std::to_string(index + 1))) return false;
        }
        harness.leave();  // with the frames that let animations holding what they animate end
        return true;
    };

    if (!visit(0)) {
        std::printf("bench soak: the first visit failed\n");
        return 1;
    }
    harness.frames(30);  // the allocator hands the level's pages back a second after it is left
    const Footprint start = footprint();
    const long startTrimmed = trimmedKb();
    int dressed = 0;
    const auto began = std::chrono::steady_clock::now();
    const char* asked = std::getenv("DRESSUP_SOAK_VISITS");  // shorter runs while looking into a figure
    const int visits = asked && *asked ? std::atoi(asked) : VISITS;
    for (int n = 1; n < visits; ++n) {
        if (!visit(n)) {
            std::printf("bench soak: visit %d failed\n", n);
            return 1;
        }
        ++dressed;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    harness.frames(30);
    const Footprint end = footprint();
    const long endTrimmed = trimmedKb();
    line("soak_memory", double(end.rssKb), double(start.rssKb), 1.05);
    line("soak_memory_allocated", double(endTrimmed), double(startTrimmed), 1.05);
    line("soak_textures", end.textures, start.textures, 1.00);
    line("soak_registry", double(end.registered), double(start.registered), 1.00);
    line("soak_descriptors", end.descriptors, start.descriptors, 1.00);
    std::printf(
        "  %d visits (enter, load, two items dressed, leave) in %.1f s after the first; process memory %ld "
        "KB "
        "-> %ld KB (%ld KB -> %ld KB once the allocator returned its free pages), live textures %d -> %d, "
        "registry %zu -> %zu, open descriptors %d -> %d (after the first "
        "visit -> after the last)\n",
        dressed, seconds, start.rssKb, end.rssKb, startTrimmed, endTrimmed, start.textures, end.textures,
        start.registered, end.registered, start.descriptors, end.descriptors);
    const bool held = end.textures == start.textures && end.registered == start.registered &&
                      end.descriptors == start.descriptors && end.rssKb <= start.rssKb * 105 / 100;
    return held ? 0 : 1;
}
