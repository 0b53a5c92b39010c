// Twenty visits of a baked level, each entered from a stand-in map scene, loaded to its game screen and
// left through the level's own way back (the pop that disposes it): the time one visit takes on virtual
// frames, and the process memory before the first visit, after the first and after the twentieth, with the
// registry size and the live texture count, which must come back after every visit to their values after the
// first (which keeps the decoded GUI package for the run: its atlas textures, no registered resource).
// Prints "bench level_cycles ..." (the visit time) and "bench level_cycles_memory ..." (resident KB).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/DisplayHost.h"
#include "engine/Engine.h"
#include "engine/Fonts.h"
#include "engine/Stage.h"
#include "engine/Texture.h"
#include "publishing/Managed.h"
#include "resources/BundleRes.h"
#include "resources/ImageRes.h"
#include "resources/ResManager.h"
#include "resources/WorldMapAssets.h"
#include "runtime/Application.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "scenes/BaseScene.h"
#include "scenes/BaseSceneLoading.h"
#include "scenes/DeferedScene.h"
#include "scenes/level/DressupScene.h"
#include "skin/SoundManager.h"
#include "support/TempDir.h"
#include "system/Screen.h"

namespace {

constexpr const char* LEVEL = "F808072C-20F2-4D64-871D-FFF32F3A7E25";
constexpr int VISITS = 20;
// Resident memory after the last visit may exceed that after the first by this factor at most.
constexpr double MEMORY_GOAL = 1.10;

long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

struct Footprint {
    std::size_t registered;
    int textures;
};

Footprint footprint() {
    return {dressup::ResManager::resList.size(), engine::textureStats().count};
}

}  // namespace

int main() {
    testsupport::TempDir storage;
    runtime::Files::setAppDir(DRESSUP_APP_DIR);
    runtime::Files::setStorageDir(storage.path());
    runtime::setConsoleEcho(false);
    runtime::ApplicationOptions options;
    options.headless = true;
    runtime::Application app(options);
    auto native = runtime::make<engine::NativeStage>(480, 800, app.width(), app.height());
    auto host = std::make_unique<engine::DisplayHost>(app, native);
    dressup::Screen::initialize(native->metrics(), true, true);
    engine::Fonts::setDefaultFont((runtime::Files::appDir() / "fonts" / "wqy-microhei.ttc").string(), 0);
    auto root = runtime::make<engine::Sprite>();
    const auto port = *dressup::Screen::noBorderPort;
    auto engine = std::make_unique<engine::Engine>(
        [&] { return runtime::Ref<engine::DisplayObject>(root); }, native,
        engine::Rectangle{float(port.x), float(port.y), float(port.width), float(port.height)});
    engine->stage().setStageSize(float(dressup::Screen::designW), float(dressup::Screen::designH));
    host->setEngine(engine.get());
    engine->start();
    for (const char* ext : {"png", "jpg"})
        dressup::ResManager::mapResource(ext, dressup::resType<dressup::ImageRes>());
    dressup::ResManager::mapResource("zip", dressup::resType<dressup::BundleRes>());

    auto runUntil = [&](const std::function<bool()>& done) {
        for (int i = 0; i < 3000; ++i) {
            if (done()) return true;
            app.step();
        }
        return false;
    };
    bool ready = false;
    dressup::ResManager::getResAsync("main.dmod", [&](runtime::Ref<dressup::Res>) {
        dressup::WorldMapAssets::getInstance().onLoaded([&] { ready = true; });
    });
    if (!runUntil([&] { return ready; })) {
        std::printf("bench level_cycles: main.dmod did not load (is %s baked?)\n", DRESSUP_APP_DIR);
        return 1;
    }
    dressup::SoundManager::initialize();
    dressup::BaseScene::initBaseScene(nullptr, nullptr);
    dressup::DeferedScene::enteringImage();
    auto map = runtime::make<dressup::BaseScene>();
    root->addChild(map);

    // The inventory's gift box and the landing screen's logo draw from two atlases that the publishing layer
    // keeps for the whole run once made; they are no level's content, so they exist before the first visit.
    dressup::embeddedAtlas("promotion");
    dressup::embeddedAtlas("logo");
    const Footprint before = footprint();
    const long rssBefore = residentKb();
    long rssFirst = 0;
    Footprint first{};
    std::vector<double> visits;
    for (int visit = 0; visit < VISITS; ++visit) {
        const auto start = std::chrono::steady_clock::now();
        map->pushScene(runtime::make<dressup::DressupScene>(LEVEL));
        auto* scene = dynamic_cast<dressup::DressupScene*>(map->childScene());
        if (!runUntil([&] { return scene->levelRoot()->phase() != dressup::LevelRoot::Phase::Loading; }) ||
            scene->levelRoot()->phase() != dressup::LevelRoot::Phase::Ready) {
            std::printf("bench level_cycles: the level did not load\n");
            return 1;
        }
        for (int i = 0; i < 30; ++i) app.step();  // the slide-in plays
        map->popScene();
        app.step();
        visits.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (visit == 0) {
            for (int i = 0; i < 60; ++i) app.step();  // animations still running hold what they animate
            rssFirst = residentKb();
            first = footprint();
        }
    }
    // Animations still running hold what they animate until they end.
    for (int i = 0; i < 60; ++i) app.step();
    const Footprint after = footprint();
    const long rssAfter = residentKb();
    std::sort(visits.begin(), visits.end());
    const double median = visits[visits.size() / 2];
    std::printf("bench level_cycles value=%.3f floor=none ratio=none goal=none\n", median);
    // The memory line: the process after twenty visits against the process after the first, which has
    // already paid for everything a visit keeps for the run (allocator pools, decoders, fonts).
    std::printf("bench level_cycles_memory value=%ld floor=%ld ratio=%.3f goal=%.2f\n", rssAfter, rssFirst,
                double(rssAfter) / double(rssFirst), MEMORY_GOAL);
    std::printf(
        "  one visit (enter, load, build, leave) %.1f ms median of %d; process memory %ld KB before, %ld KB "
        "after the first visit, %ld KB after the last; registry %zu -> %zu -> %zu, live textures %d -> %d -> "
        "%d (before, after the first, after the last)\n",
        median, VISITS, rssBefore, rssFirst, rssAfter, before.registered, first.registered, after.registered,
        before.textures, first.textures, after.textures);
    map->dispose();
    root->dispose();
    host->setEngine(nullptr);
    engine.reset();
    host.reset();
    runtime::setConsoleEcho(true);
    return first.registered == after.registered && first.textures == after.textures &&
                   before.registered == after.registered
               ? 0
               : 1;
}
