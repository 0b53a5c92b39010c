// What the scene tests share: virtual time driving timers, next-frame calls and the engine's animation
// clock together; the scene stack's process-wide state reset around each test; and a small embedded
// title and map asset set (tiny pictures, except the title's, which have their real sizes).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/BitmapData.h"
#include "engine/EmbeddedPictures.h"
#include "engine/Juggler.h"
#include "engine/NativeStage.h"
#include "resources/WorldMapAssets.h"
#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Frame.h"
#include "runtime/Timers.h"
#include "runtime/WorkerPool.h"
#include "scenes/BaseScene.h"
#include "scenes/DeferedScene.h"
#include "system/CallLater.h"
#include "system/Screen.h"

namespace scenestest {

using runtime::Ref;

inline void embed(const std::string& name, const std::string& kind, std::vector<std::uint8_t> bytes) {
    runtime::EmbeddedAssets::add({name, kind, std::make_shared<const runtime::Bytes>(std::move(bytes))});
}

inline void embedPicture(const std::string& name, int width, int height, std::uint32_t argb = 0xFF336699) {
    embed(name, "image", runtime::make<engine::BitmapData>(width, height, true, argb)->encodePng());
}

inline void embedXml(const std::string& name, const std::string& xml) {
    embed(name, "xml", std::vector<std::uint8_t>(xml.begin(), xml.end()));
}

/// An atlas picture of width x height and its description listing `regions` ("<SubTexture .../>" lines).
inline void embedAtlas(const std::string& name, int width, int height, const std::string& regions) {
    embedPicture(name, width, height);
    embedXml(name + ".xml", "<TextureAtlas imagePath=\"" + name + ".png\">" + regions + "</TextureAtlas>");
}

inline std::string region(const std::string& name, int x, int y, int w, int h) {
    return "<SubTexture name=\"" + name + "\" x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) +
           "\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\"/>";
}

/// The thirteen assets of the title and map set: the title's pictures at their real sizes, the rest tiny.
/// The cat atlas lists its frames out of order and holds both cat animations.
inline void embedWorldMapAssets() {
    embedPicture("worldmap", 6, 4);
    embedPicture("Cirrus", 2, 4);
    embedAtlas("animated", 4, 4, region("tube_0001", 0, 0, 2, 2));
    embedAtlas("clickEffect", 8, 4,
               region("game_stand", 0, 0, 2, 2) + region("game_clickeffect_0002", 2, 0, 2, 2) +
                   region("game_clickeffect_0001", 4, 0, 2, 2));
    embedPicture("indexBackground", 768, 1280, 0xFF88CCFF);
    embedAtlas("index", 704, 484,
               region("index_title", 0, 0, 700, 330) + region("index_play", 0, 332, 360, 150) +
                   region("index_more", 362, 332, 230, 90));
    embedAtlas("cat_guide", 16, 4,
               region("cat_intro_anim_0003", 4, 0, 2, 2) + region("cat_intro_anim_0001", 0, 0, 2, 2) +
                   region("cat_intro_anim_0002", 2, 0, 2, 2) + region("cat_intro_anim2_0001", 6, 0, 2, 2) +
                   region("cat_intro_anim2_0002", 8, 0, 2, 2) + region("cat_intro_anim_x", 10, 0, 2, 2) +
                   region("cat_intro_bubble", 12, 0, 4, 2));
    embedAtlas("blingbling", 4, 2, region("crossbling_0001", 0, 0, 2, 2));
}

class SceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        resetAll();
        runtime::clock::useVirtualTime(true);
        runtime::clock::setVirtualTime(0);
        hook_ = runtime::addConsoleHook([this](const std::string& line) { console_.push_back(line); });
    }
    void TearDown() override {
        runtime::removeConsoleHook(hook_);
        resetAll();
        runtime::clock::useVirtualTime(false);
    }
    static void resetAll() {
        runtime::timers::clearAll();
        engine::juggler().purge();
        // Pending next-frame calls belong to the test that queued them.
        while (dressup::pendingCallLaterCount() > 0) runtime::frameEvents().dispatchEventWith("enterFrame");
        // So do the worker jobs they started (pictures decoding) and their completions, including the jobs
        // those completions start in turn (a file read whose arrival starts its decode): none may still run
        // when the process exits and the runtime's state is destroyed under it.
        for (int round = 0; round < 100; ++round) {
            runtime::waitForWorkers();
            runtime::advanceFrame();
            runtime::drainCompletions();
            if (runtime::workers().pending() == 0) break;
        }
        dressup::BaseScene::resetForTests();
        dressup::DeferedScene::resetForTests();
        engine::EmbeddedPictures::clear();
        dressup::WorldMapAssets::resetForTests();
        runtime::EmbeddedAssets::clear();
        dressup::Screen::resetForTests();
    }

    /// Runs frames of 1000/60 ms for `ms`: due timers, then "enterFrame" (next-frame calls), then the
    /// animation clock.
    void run(double ms) {
        const double frame = 1000.0 / 60;
        for (double done = 0; done < ms - 1e-9; done += frame) {
            // As a headless frame does: the worker jobs of the frames before end and their completions run.
            runtime::advanceFrame();
            runtime::waitForWorkers();
            runtime::drainCompletions();
            now_ += frame;
            runtime::clock::setVirtualTime(now_);
            runtime::timers::runDue(now_);
            runtime::frameEvents().dispatchEventWith("enterFrame");
            engine::juggler().advanceTime(frame / 1000);
        }
    }
    void frames(int n) { run(n * 1000.0 / 60); }

    /// Screen metrics for a screen of that many pixels.
    static void useScreen(int width, int height) {
        auto stage = runtime::make<engine::NativeStage>(480, 800, width, height);
        dressup::Screen::initialize(stage->metrics(), true, true);
    }

    bool logged(const std::string& text) const {
        for (const auto& line : console_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    double now_ = 0;
    runtime::ConsoleHookId hook_ = 0;
    std::vector<std::string> console_;
};

}  // namespace scenestest
