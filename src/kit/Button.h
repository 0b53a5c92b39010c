// The control kit's button: any display object as its skin per state, and "triggered" (bubbling) after a
// completed tap, that is a touch that began on it and ends on it. A touch that slides off it, or that a
// scroll container took over, triggers nothing. The button is a touch group. UI thread only.
#pragma once

#include <array>

#include "engine/DisplayObjectContainer.h"

namespace engine {
class TouchEvent;
}

namespace kit {

using runtime::Ref;

class Button : public engine::DisplayObjectContainer {
public:
    static constexpr const char* TRIGGERED = runtime::Event::TRIGGERED;

    enum class State { Up, Down, Disabled };

    /// A button showing `defaultSkin` (may be null: nothing drawn, nothing hit) in every state without a
    /// skin of its own.
    explicit Button(Ref<engine::DisplayObject> defaultSkin = nullptr);

    void setDefaultSkin(Ref<engine::DisplayObject> skin);
    /// The skin for one state (null: the default skin).
    void setSkin(State state, Ref<engine::DisplayObject> skin);
    /// The skin shown now, or null.
    engine::DisplayObject* currentSkin() const { return shown_.get(); }
    State currentState() const;

    bool isEnabled() const { return enabled_; }
    /// A disabled button takes no touches and shows its disabled skin.
    void setEnabled(bool on);
    /// Whether a touch is pressing it now.
    bool isPressed() const { return touchId_ >= 0 && over_; }

    const char* typeName() const override { return "Button"; }

protected:
    /// Runs before "triggered" is dispatched (toggles switch here).
    virtual void onTriggered() {}
    /// The skin for the current state; subclasses with more states widen the choice.
    virtual engine::DisplayObject* chooseSkin() const;
    engine::DisplayObject* skinFor(State state) const;
    /// Shows the skin chooseSkin() picks.
    void refreshSkin();

private:
    void onTouch(engine::TouchEvent& event);
    bool isOver(float globalX, float globalY) const;

    Ref<engine::DisplayObject> defaultSkin_;
    std::array<Ref<engine::DisplayObject>, 3> skins_;
    Ref<engine::DisplayObject> shown_;
    bool enabled_ = true, over_ = false;
    int touchId_ = -1;
};

}  // namespace kit
