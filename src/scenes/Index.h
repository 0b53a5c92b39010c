// The title scene: the title background, the title picture, Play (pushes the world map) and More (opens
// the more-games list of the ad service, shown only while cross-promotion is enabled), with the title
// music. The scene is drawn at 0.625 of its own 768 x 1280 units and moved up on screens wider than 0.6.
// On a stage too narrow for the picture the composition is centred, the title picture shrinks to the width
// and the buttons keep inside it; the scene lays itself out again when the stage changes size.
// UI thread only.
#pragma once

#include "engine/Button.h"
#include "engine/Quad.h"
#include "scenes/BaseScene.h"

namespace dressup {

class Index : public BaseScene {
public:
    static constexpr float SCALE = 0.625f;
    /// Room kept at each side on narrow stages, in the scene's own units.
    static constexpr float NARROW_MARGIN = 24;
    /// How much of the title picture's width may go past the stage's side before the title is fitted.
    static constexpr float TITLE_SLACK = 0.05f;
    /// The scene type Play pushes.
    static constexpr const char* WORLD_MAP_SCENE = "WorldMapMap2";
    /// The embedded title music.
    static constexpr const char* MUSIC = "login";

    /// Builds the title from the shared WorldMapAssets, which must have loaded (throws std::logic_error
    /// naming a missing texture otherwise).
    Index();

    /// How far the title moves down (never up) in its own units on a screen of that aspect ratio
    /// (width / height): 0 at 0.6 and narrower, 480 / aspect - 800 when wider.
    static double verticalOffset(double aspectRatio);

    engine::Image* background() const { return background_.get(); }
    engine::Image* title() const { return title_.get(); }
    engine::Button* playButton() const { return play_.get(); }
    engine::Button* moreButton() const { return more_.get(); }

private:
    void layout();
    void onPlay();
    void onMore();

    Ref<engine::Image> background_, title_;
    Ref<engine::Button> play_, more_;
};

}  // namespace dressup
