// Toggle button: state, look and touchability.
#include "dressup/controls/ToggleButton.h"

namespace dressup {

void ToggleButton::describeType(TypeBuilder<ToggleButton>& t) {
    t.variable("selected", &ToggleButton::selected, {"Skin(optional)"});
    t.variable("unselected", &ToggleButton::unselected, {"Skin(optional)"});
}

void ToggleButton::setUp() {
    if (selected) selected->setPosition(0, 0);
    setSelected(false);
    // Added after the base control's listener, so the press feel comes first and the owner's listeners,
    // added later still, see the new state.
    on<engine::TouchEvent>(engine::TouchEvent::TOUCH, [this](engine::TouchEvent& e) {
        if (!e.getTouch(this, engine::TouchPhase::Began)) return;
        setSelected(!_selected);
        dispatchEventWith(CHANGE);
    });
}

void ToggleButton::setSelected(bool value) {
    if (value == _selected) return;
    _selected = value;
    if (selected) selected->setVisible(value);
    if (unselected) unselected->setVisible(!value);
    setTouchable(!(value && disableWhenSelected));
}

}  // namespace dressup
