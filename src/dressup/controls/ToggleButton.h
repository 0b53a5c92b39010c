// A two-state push button: the skin parts "selected" and "unselected" show the state; a touch that begins
// on it flips the state and then announces "change". While selected with disableWhenSelected on, it takes
// no touches until something else unselects it.
#pragma once

#include "dressup/controls/PushButton.h"

namespace dressup {

class ToggleButton : public PushButton {
    DRESSUP_COMPONENT(ToggleButton, PushButton)

public:
    static constexpr const char* CHANGE = runtime::Event::CHANGE;

    Ref<engine::DisplayObject> selected;
    Ref<engine::DisplayObject> unselected;
    /// The state; starts true and is set to false while the toggle is built.
    bool _selected = true;
    bool disableWhenSelected = true;

    /// Changes the state, its look and its touchability; a value equal to the state changes nothing.
    void setSelected(bool value);
    bool isSelected() const { return _selected; }

protected:
    explicit ToggleButton(SkinSource source) : PushButton(std::move(source)) {}
    void setUp();
};

}  // namespace dressup
