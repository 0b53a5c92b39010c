// A button of textures: up, down (or the up texture shrunk a little) and disabled states, and "triggered"
// (bubbling) when a touch that began on it ends on it. The button is a touch group.
#pragma once

#include "engine/DisplayObjectContainer.h"
#include "engine/Quad.h"

namespace engine {

class TouchEvent;

class Button : public DisplayObjectContainer {
public:
    static constexpr const char* TRIGGERED = runtime::Event::TRIGGERED;
    /// How far (units) a touch may stray outside the bounds and still count as on the button.
    static constexpr float MAX_DRAG_DISTANCE = 50;

    /// Throws std::invalid_argument for a null up state.
    explicit Button(Ref<Texture> upState, Ref<Texture> downState = nullptr,
                    Ref<Texture> disabledState = nullptr);

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isDown() const { return down_; }
    Texture* upState() const { return up_.get(); }
    void setUpState(Ref<Texture> t);
    void setDownState(Ref<Texture> t);
    /// The image showing the current state.
    Image* image() const { return image_.get(); }

    const char* typeName() const override { return "Button"; }

private:
    void onTouch(TouchEvent& event);
    void showState();

    Ref<Texture> up_, downTex_, disabled_;
    Ref<Sprite> contents_;
    Ref<Image> image_;
    bool enabled_ = true, down_ = false;
};

}  // namespace engine
