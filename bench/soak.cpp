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
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "dressup/avatar/Avatar.h"
#include "dressup/items/ItemList.h"
#include "dressup/screen/GameScreen.h"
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
constexpr int VISITS = 200;

long residentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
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
    for (const char* ext : {"png", "jpg", "jpeg"})
        dressup::ResManager::mapResource(ext, dressup::resType<dressup::ImageRes>());
    for (const char* ext : {"zip", "qdr"})
        dressup::ResManager::mapResource(ext, dressup::resType<dressup::BundleRes>());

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
        std::printf("bench soak: main.dmod did not load (is %s baked?)\n", DRESSUP_APP_DIR);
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

    // A finger dragging the item list's INDEX-th icon 400 window pixels up, onto the heroine.
    auto dress = [&](dressup::GameScreen& screen, int index) {
        auto* icon = screen.itemList->getChildAt(index);
        const auto b = icon->getBounds(&engine->stage());
        const auto from = engine->stageToWindow({b.x + b.width / 2, b.y + b.height / 2});
        app.injectPointer(runtime::InputEvent::Type::PointerDown, from.x, from.y, 0);
        app.step();
        for (int i = 1; i <= 30; ++i) {
            app.injectPointer(runtime::InputEvent::Type::PointerMove, from.x, from.y - 400.0f * i / 30, 0);
            app.step();
        }
        app.injectPointer(runtime::InputEvent::Type::PointerUp, from.x, from.y - 400, 0);
        for (int i = 0; i < 20; ++i) app.step();
    };
    auto wears = [](const dressup::Avatar& model, const std::string& item) {
        for (int i = 0; i < model.numLayers(); ++i)
            if (model.layerName(i) == item) return true;
        return false;
    };
    auto visit = [&](int n) {
        map->pushScene(runtime::make<dressup::DressupScene>(LEVEL));
        auto* scene = dynamic_cast<dressup::DressupScene*>(map->childScene());
        if (!runUntil([&] { return scene->levelRoot()->phase() != dressup::LevelRoot::Phase::Loading; }) ||
            scene->levelRoot()->phase() != dressup::LevelRoot::Phase::Ready)
            return false;
        for (int i = 0; i < 90; ++i) app.step();  // the entering image goes, the slide-in plays
        dressup::GameScreen& screen = *scene->levelRoot()->gameScreen();
        // The first category of this level lists the items cat01_01 .. cat01_06 in order.
        for (const int index : {n % 6, (n + 3) % 6}) {
            dress(screen, index);
            if (!wears(*screen.model, "cat01_0" + std::to_string(index + 1))) return false;
        }
        map->popScene();
        for (int i = 0; i < 60; ++i) app.step();  // animations still running hold what they animate
        return true;
    };

    if (!visit(0)) {
        std::printf("bench soak: the first visit failed\n");
        return 1;
    }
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
    map->dispose();
    root->dispose();
    host->setEngine(nullptr);
    engine.reset();
    host.reset();
    runtime::setConsoleEcho(true);
    const bool held = end.textures == start.textures && end.registered == start.registered &&
                      end.descriptors == start.descriptors && end.rssKb <= start.rssKb * 105 / 100;
    return held ? 0 : 1;
}
