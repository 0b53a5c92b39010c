// What the world-map tests share: the scene fixture's virtual time, the embedded map assets at the sizes
// that matter (map sections, building and bubble pictures, cloud shapes), a level list, the placement
// file, the map music, an engine stage the map is put on, and taps through the stage's touch processor.
#pragma once

#include <string>
#include <vector>

#include "engine/Stage.h"
#include "engine/TouchEvent.h"
#include "resources/ResManager.h"
#include "runtime/Random.h"
#include "runtime/Sound.h"
#include "scenes/SceneFixture.h"
#include "skin/SoundManager.h"
#include "support/SilentMp3.h"

namespace maptest {

using runtime::Ref;
using namespace scenestest;

/// The placement file of the game: ten level places and six beyond them.
inline const char* const PLACEMENT =
    "\"buttons/gameroom\", 153, 200\n\"buttons/house\", 493, 415\n\"buttons/mart\", 395, 593\n"
    "\"buttons/painting\", 123, 699\n\"buttons/shop\", 103, 913\n\"buttons/shop\", 430, 1085\n"
    "\"buttons/painting\", 370, 1310\n\"buttons/painting\", 73, 1480\n\"buttons/painting\", 88, 1643\n"
    "\"buttons/painting\", 250, 1781\n\"buttons/painting\", 460, 1953\n\"buttons/painting\", 270, 2083\n"
    "\"buttons/painting\", 240, 2433\n\"buttons/painting\", 462, 2544\n\"buttons/painting\", 435, 2695\n"
    "\"buttons/painting\", 260, 2790\n";

inline std::string levelFolder(int n) {
    char id[40];
    std::snprintf(id, sizeof id, "%08X-0000-4000-8000-%012X", n, n);
    return id;
}

inline std::string introOf(int n) {
    return "intro " + std::to_string(n);
}

/// A level list of `count` levels named levelFolder(1..count), each with introOf(n).
inline std::string levelList(int count) {
    std::string json = "[";
    for (int n = 1; n <= count; ++n)
        json += std::string(n > 1 ? "," : "") + "{\"game\":\"dress\",\"res\":\"" + levelFolder(n) +
                "\",\"intro\":\"" + introOf(n) + "\"}";
    return json + "]";
}

inline void embedText(const std::string& name, const std::string& text) {
    embed(name, "data", std::vector<std::uint8_t>(text.begin(), text.end()));
}

/// The cloud atlas: three cloud shapes of different widths and their narrower shadows.
inline void embedCloudAtlas() {
    embedAtlas("cloud", 360, 100,
               region("cloud1", 0, 0, 100, 50) + region("cloud2", 100, 0, 120, 60) +
                   region("cloud3", 220, 0, 140, 70) + region("shadow1", 0, 60, 80, 30) +
                   region("shadow2", 80, 60, 90, 30) + region("shadow3", 170, 60, 100, 30));
}

/// The bubble's three atlases, the card and buttons at their drawn sizes.
inline void embedBubbleAssets() {
    embedAtlas("bubbleUI", 600, 1000,
               region("bg", 0, 0, 590, 850) + region("startButton2", 0, 860, 300, 112) +
                   region("closeButton", 310, 860, 80, 80));
    std::string effect, blink;
    for (int i = 1; i <= 4; ++i) {
        const std::string n = "000" + std::to_string(i);
        effect += region("effect_" + n, (i - 1) * 10, 0, 10, 10);
        blink += region("blink_" + n, (i - 1) * 10, 0, 10, 10);
    }
    embedPicture("bubbleEffect", 40, 10);
    embedXml("bubbleEffect.xml",
             "<TextureAtlas imagePath=\"bubbleEffect.png\">" + effect + "</TextureAtlas>");
    embedAtlas("blinkButton", 40, 10, blink);
}

/// The title and map set with map pictures of their real sizes and two frames of each map animation.
inline void embedMapAssets(int worldmapHeight = 1023) {
    embedWorldMapAssets();
    embedPicture("worldmap", 1842, worldmapHeight);
    embedPicture("Cirrus", 307, 512);
    embedAtlas("clickEffect", 400, 180,
               region("game_stand", 0, 0, 167, 176) + region("game_disabled", 170, 0, 167, 176) +
                   region("game_clickeffect_0001", 340, 0, 20, 20) +
                   region("game_clickeffect_0002", 360, 0, 20, 20));
    std::string animated;
    int x = 0;
    for (const char* name :
         {"tube", "镜纸", "海豚", "青蛙", "云1", "云2", "云3", "蜻蜓1", "蜻蜓2", "蝴蝶2", "蝴蝶1"})
        for (const char* frame : {"_0001", "_0002"}) {
            animated += region(std::string(name) + frame, x, 0, 4, 4);
            x += 4;
        }
    embedAtlas("animated", x, 4, animated);
}

class MapFixture : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        runtime::seedRandom(7);
        embedMapAssets();
        embedCloudAtlas();
        embedBubbleAssets();
        embedPicture("entering", 48, 80);
        embedText("placement.txt", PLACEMENT);
        embedText("levels.json", levelList(10));
        runtime::EmbeddedAssets::add({"map", "sound", testsupport::silentMp3(200)});
        dressup::SoundManager::reset();
        dressup::ResManager::clear();
        useScreen(540, 960);
        stage_ = runtime::make<engine::Stage>(480, 800);
        touches_ = std::make_unique<engine::TouchProcessor>(*stage_);
    }
    void TearDown() override {
        touches_.reset();
        if (stage_) stage_->dispose();
        stage_.reset();
        for (auto& c : runtime::playingChannels()) c->stop();
        dressup::SoundManager::reset();
        runtime::Sound::clearEmbeddedCache();
        dressup::ResManager::clear();
        SceneFixture::TearDown();
    }

    /// A finger down and up at a stage point, a frame apart.
    void tap(engine::Point at) {
        touches_->enqueue(0, engine::TouchPhase::Began, at.x, at.y, now_);
        frames(1);
        touches_->enqueue(0, engine::TouchPhase::Ended, at.x, at.y, now_);
        frames(1);
    }
    /// The stage point at the centre of an object.
    static engine::Point centreOf(const engine::DisplayObject& object) {
        const auto b = object.getBounds(nullptr);
        return {b.x + b.width / 2, b.y + b.height / 2};
    }

    Ref<engine::Stage> stage_;
    std::unique_ptr<engine::TouchProcessor> touches_;
};

}  // namespace maptest
