// The tutorial cat of the game screen: a kit button playing the cat's greeting once and then its idle loop,
// with a hint bubble that cycles through three lines on timers. A tap ("triggered") is the player's way back
// to the map; a finger that moves on the cat drags it around instead, and that touch then triggers nothing.
// The hint timers keep running while the cat is hidden. UI thread only.
#pragma once

#include <array>

#include "dressup/controls/StageListener.h"
#include "engine/MovieClip.h"
#include "engine/TextField.h"
#include "engine/TouchEvent.h"
#include "kit/Button.h"
#include "runtime/Timers.h"

namespace dressup {

using runtime::Ref;

class CatButton : public kit::Button {
public:
    static constexpr float SCALE = 0.625f;
    /// The two frame animations (world-map asset set) and their rate.
    static constexpr const char* INTRO_FRAMES = "cat_intro_anim";
    static constexpr const char* IDLE_FRAMES = "cat_intro_anim2";
    static constexpr float FPS = 15;
    /// The hint bubble: its picture and the text box inside it.
    static constexpr const char* BUBBLE_TEXTURE = "cat_intro_bubble";
    static constexpr float TEXT_X = 10, TEXT_Y = 16, TEXT_WIDTH = 197, TEXT_HEIGHT = 36, TEXT_SIZE = 22;
    static constexpr std::uint32_t TEXT_COLOR = 0xED3A7B;
    /// Hint timing: the first hint after FIRST_HINT_MS, each shown for SHOW_MS, the next one PAUSE_MS plus
    /// up to PAUSE_RANDOM_MS (uniform) after the previous one was hidden.
    static constexpr double FIRST_HINT_MS = 10000, SHOW_MS = 4000, PAUSE_MS = 5000, PAUSE_RANDOM_MS = 15000;
    /// The hint lines, each saying what to do next, in playing order, over and over (translated when shown).
    static constexpr std::array<const char*, 4> HINTS = {"把衣服拖到她身上试穿吧", "点一下衣服也能直接穿上",
                                                         "穿好了就点秀一秀拍照吧", "点我可以回到地图去"};

    /// A cat looking as the world-map asset set draws it (logged and drawn as nothing when the set has no
    /// cat frames), its first hint ten seconds away.
    CatButton();
    ~CatButton() override;

    /// Whether a finger is dragging the cat now.
    bool isDragging() const { return dragging_; }
    /// The hint bubble, null before the first hint; and the index of the next hint line.
    engine::Sprite* bubble() const { return bubble_.get(); }
    engine::TextField* hintField() const { return hintField_.get(); }
    std::size_t nextHint() const { return nextHint_; }
    /// The animation shown now (null without cat frames).
    engine::MovieClip* animation() const { return animation_.get(); }

    void dispose() override;
    const char* typeName() const override { return "CatButton"; }

private:
    void showAnimation(const char* frames, bool loop);
    void onIntroComplete();
    void onCatTouch(engine::TouchEvent& event);
    void onStageTouch(engine::TouchEvent& event);
    void endDrag();
    void showHint();
    void hideHint();
    void makeBubble();

    Ref<engine::MovieClip> animation_;
    Ref<engine::Sprite> bubble_;
    Ref<engine::TextField> hintField_;
    std::size_t nextHint_ = 0;
    runtime::TimerId hintTimer_ = 0;
    bool dragging_ = false;
    int dragTouch_ = -1;
    StageListener stageTouches_;
};

}  // namespace dressup
