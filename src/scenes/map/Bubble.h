// The level introduction bubble of the world map: a card with the level's introduction sentence, a start
// button (named "startButton", with a glint running over it every 2500 ms) and a close button (named
// "closeButton"; like the rest of the card it has no action of its own: the map closes the bubble on any
// touch). Opening plays a burst, and the card shows 300 ms later. Its pictures come from atlases of its own,
// loaded when the bubble is made; the bubble is usable at once and shows itself when they arrive. Whatever
// it holds, it reports the size of its card at 2/3 scale. UI thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/AssetManager.h"
#include "engine/Button.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/MovieClip.h"
#include "engine/TextField.h"
#include "runtime/Timers.h"

namespace dressup {

using runtime::Ref;

class Bubble : public engine::Sprite {
public:
    /// The size the bubble reports: its 590 x 850 card at INITIAL_SCALE.
    static constexpr float REPORTED_WIDTH = 393.3333333333333f;
    static constexpr float REPORTED_HEIGHT = 566.6666666666666f;
    static constexpr float INITIAL_SCALE = 0.6666666666666666f;
    static constexpr float CARD_WIDTH = 590;
    /// The scale and top it is shown at.
    static constexpr float SHOWN_SCALE = 0.6f;
    static constexpr float SHOWN_Y = 100;
    /// The least room beside the bubble on a narrow stage.
    static constexpr float NARROW_MARGIN = 8;
    static constexpr double REVEAL_DELAY_MS = 300;
    static constexpr double BLINK_INTERVAL_MS = 2500;
    static constexpr float BLINK_FPS = 24;
    static constexpr std::uint32_t TEXT_COLOR = 15547003;  // 0xED3A7B
    static constexpr float TEXT_SIZE = 56;
    static constexpr float TEXT_X = 70, TEXT_Y = 180, TEXT_WIDTH = 450, TEXT_HEIGHT = 240;

    /// A bubble with one introduction text per level, in level order; it starts loading its assets.
    explicit Bubble(std::vector<std::string> introTexts);
    /// A bubble with the introduction texts of the embedded level list.
    Bubble();
    ~Bubble() override;

    /// Opens the bubble on the level of that index (-1: the index shown last). Before the assets have
    /// loaded it only remembers the index; the bubble shows itself on that level once they have.
    void show(int index = -1);
    /// Moves the shown bubble off a place of its parent's space (the tapped building): above it when there is
    /// more room there, else below it, smaller (down to MIN_SCALE, where the text still reads) when the room
    /// is short. Nothing when the bubble does not cover the place. Kept until the bubble opens on another
    /// level, and applied again when it shows once its assets have loaded.
    void keepClearOf(const engine::Rectangle& place);
    static constexpr float MIN_SCALE = 0.36f, CLEARANCE = 8;
    /// Takes the bubble off its parent.
    void hide();

    bool isLoaded() const { return loaded_; }
    int introIndex() const { return introIndex_; }
    const std::vector<std::string>& introText() const { return introTexts_; }

    /// Null until the assets have loaded.
    engine::Image* background() const { return background_.get(); }
    engine::Button* startButton() const { return startButton_.get(); }
    engine::Button* closeButton() const { return closeButton_.get(); }
    engine::MovieClip* openingEffect() const { return effect_.get(); }
    engine::MovieClip* blink() const { return blink_.get(); }
    engine::TextField& textField() const { return *text_; }

    /// The bounds of a REPORTED_WIDTH x REPORTED_HEIGHT box at the bubble's place in its parent's space.
    engine::Rectangle getBounds(const engine::DisplayObject* targetSpace) const override;
    void dispose() override;
    const char* typeName() const override { return "Bubble"; }

private:
    void onAssetsLoaded();
    void build();
    void stopTimers();

    std::vector<std::string> introTexts_;
    Ref<engine::AssetManager> assets_;
    std::optional<engine::Rectangle> clearOf_;
    bool loaded_ = false;
    int introIndex_ = 0;
    Ref<engine::Image> background_;
    Ref<engine::Button> startButton_, closeButton_;
    Ref<engine::MovieClip> effect_, blink_;
    Ref<engine::TextField> text_;
    runtime::TimerId revealTimer_ = 0, blinkTimer_ = 0;
};

}  // namespace dressup
