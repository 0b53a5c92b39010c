// Clouds drifting right over the world map, each with a soft shadow below it, wrapping round to the left.
// The effect owns two layers the map puts into its scrolled content (shadows first, so they lie under the
// clouds); the effect itself is never on the display list. The clouds move on a 30 ms timer by the time
// the engine's animation clock advanced since the last move, for as long as the effect lives. UI thread
// only.
#pragma once

#include <vector>

#include "engine/DisplayObjectContainer.h"
#include "engine/Quad.h"
#include "engine/TextureAtlas.h"
#include "runtime/Timers.h"

namespace dressup {

using runtime::Ref;

class CloudEffect : public engine::Sprite {
public:
    static constexpr double UPDATE_INTERVAL_MS = 30;
    static constexpr float SECTION_WIDTH = 614;
    static constexpr float SECTION_HEIGHT = 1023;
    /// A cloud whose x passes this (the section height) jumps back by WRAP_DISTANCE.
    static constexpr float WRAP_X = 1023;
    static constexpr float WRAP_DISTANCE = 2046;
    static constexpr float CLOUD_ALPHA = 0.85f;
    static constexpr float SHADOW_ALPHA = 0.6f;

    struct Pair {
        Ref<engine::Image> cloud;
        Ref<engine::Image> shadow;
        /// Units per second.
        double speed;
    };

    /// Builds 2 x numMaps cloud pairs from the embedded cloud atlas and starts the timer. Without the atlas
    /// (logged) there are no clouds.
    explicit CloudEffect(int numMaps);
    ~CloudEffect() override;

    engine::Sprite& cloudLayer() const { return *cloudLayer_; }
    engine::Sprite& shadowLayer() const { return *shadowLayer_; }
    const std::vector<Pair>& pairs() const { return pairs_; }
    int numMaps() const { return numMaps_; }

    /// Adds one pair of a random cloud shape at a random place; it is shown only when the cloud lies below
    /// the map's top and its shadow clear above the bottom section, else it moves on unseen for good.
    void addOneCloud();
    /// Moves every pair by its speed times the clock time since the last update (the clock's whole time
    /// on the first), wrapping clouds that passed WRAP_X.
    void update();

    /// Stops the timer and releases the atlas.
    void dispose() override;
    const char* typeName() const override { return "CloudEffect"; }

private:
    void stopTimer();

    int numMaps_;
    Ref<engine::Sprite> cloudLayer_, shadowLayer_;
    Ref<engine::TextureAtlas> atlas_;
    std::vector<Ref<engine::Texture>> cloudTextures_, shadowTextures_;
    std::vector<Pair> pairs_;
    double timeStamp_ = 0;
    runtime::TimerId timer_ = 0;
};

}  // namespace dressup
