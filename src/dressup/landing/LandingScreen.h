// The level's title page inside the game screen: the cover pictures (the game screen puts them in as the
// two lowest children) with buttons to play, to see more games and to read how to play, and the maker's
// logo outside the Chinese world. The first press of play in any level, ever, also shows the how-to-play
// dialog (the local store "vask.qd" remembers it). UI thread only.
#pragma once

#include <utility>
#include <vector>

#include "dressup/controls/LabeledPushButton.h"
#include "engine/MovieClip.h"
#include "skin/SkinComponent.h"

namespace dressup {

class LandingScreen : public SkinComponent {
    DRESSUP_COMPONENT(LandingScreen, SkinComponent)

public:
    /// The player asked to start (not bubbling, no data).
    static constexpr const char* GAME = "game";
    /// The local store and its flag: true once play has been pressed in any level.
    static constexpr const char* STORE = "vask.qd";
    static constexpr const char* FIRST = "first";
    static constexpr float LOGO_MARGIN = 15;
    /// The least room beside the buttons on a narrow stage.
    static constexpr float NARROW_MARGIN = 12;

    Ref<LabeledPushButton> playButton;
    Ref<LabeledPushButton> moreButton;
    Ref<LabeledPushButton> tipsButton;
    /// The maker's logo; null on Chinese-language devices.
    Ref<engine::MovieClip> dummyLogo;

    /// Moves the landing screen; the logo moves the other way, so it keeps its place on screen. (The game
    /// screen moves its landing screen through this.)
    void setY(float y);
    /// Lays the buttons and the logo out for a stage of this width: the buttons where the skin puts them,
    /// or centred on a stage too narrow for that; the logo LOGO_MARGIN above the usable height's foot.
    void layOut(float stageWidth);

protected:
    explicit LandingScreen(SkinSource source) : SkinComponent(std::move(source)) {}
    void setUp();

private:
    void onPlay();
    void onMore();
    void onTips();
    /// On the next frame, the how-to-play dialog on top of the screen's parent at that time.
    void showHowToPlayLater();
    static void onTouchBegan(PushButton& button, void (LandingScreen::*handler)(), LandingScreen& screen);

    float tipsHomeY_ = 0;
    float logoY_ = 0, logoScale_ = 0;  // the logo's place on screen, whatever the screen's own y
    std::vector<std::pair<engine::DisplayObject*, float>> buttonHomes_;
};

}  // namespace dressup
