/*
 * Follows one finger from its Began to its Ended and turns it into a pressed look and a tap.
 * touchId_ and over_ hold the whole press; currentState() derives the state from them and
 * enabled_, and chooseSkin() maps that state to a skin. Code that changes these fields must call
 * refreshSkin() afterwards, since only that swaps the shown child.
 */
#include "kit/Button.h"

#include "engine/Stage.h"
#include "engine/TouchEvent.h"
#include "kit/TouchClaims.h"

namespace kit {

using engine::TouchPhase;

Button::Button(Ref<engine::DisplayObject> defaultSkin) : defaultSkin_(std::move(defaultSkin)) {
    setTouchGroup(true);
    on<engine::TouchEvent>(engine::TouchEvent::TOUCH, [this](engine::TouchEvent& e) { onTouch(e); });
    // Inside this constructor the virtual chooseSkin() resolves to Button's own version; a
    // subclass's choice first applies at a later refresh.
    refreshSkin();
}

void Button::setDefaultSkin(Ref<engine::DisplayObject> skin) {
    defaultSkin_ = std::move(skin);
    refreshSkin();
}

void Button::setSkin(State state, Ref<engine::DisplayObject> skin) {
    skins_[static_cast<std::size_t>(state)] = std::move(skin);
    refreshSkin();
}

Button::State Button::currentState() const {
    if (!enabled_) return State::Disabled;
    return isPressed() ? State::Down : State::Up;
}

void Button::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    setTouchable(on);
    if (!on) touchId_ = -1;
    refreshSkin();
}

engine::DisplayObject* Button::skinFor(State state) const {
    if (auto& s = skins_[static_cast<std::size_t>(state)]) return s.get();
    return defaultSkin_.get();
}

engine::DisplayObject* Button::chooseSkin() const {
    return skinFor(currentState());
}

void Button::refreshSkin() {
    Ref<engine::DisplayObject> next(chooseSkin());
    if (next == shown_) return;
    // The old skin may have been given to another parent meanwhile, and then it must stay there.
    if (shown_ && shown_->parent() == this) removeChild(shown_.get());
    shown_ = next;
    // Index 0 keeps the skin behind the button's other children.
    if (shown_) addChildAt(shown_, 0);
}

bool Button::isOver(float globalX, float globalY) const {
    if (engine::Stage* s = stage()) {
        engine::DisplayObject* hit = s->hitTest({globalX, globalY});
        // An object covering the button takes the hit, so a finger over the covered part counts as
        // off it.
        return hit && contains(hit);
    }
    return getBounds(nullptr).contains(globalX, globalY);
}

void Button::onTouch(engine::TouchEvent& event) {
    if (!enabled_) return;
    if (touchId_ < 0) {
        const engine::Touch* t = event.getTouch(this, TouchPhase::Began);
        if (!t) return;
        touchId_ = t->id;
        over_ = true;
        refreshSkin();
        return;
    }
    const engine::Touch* t = event.getTouch(this, std::nullopt, touchId_);
    if (!t) return;
    if (isTouchClaimedByOther(touchId_, this)) {
        // Someone else (a scroll container) took this finger: the tap is off.
        if (t->phase == TouchPhase::Ended) touchId_ = -1;
        over_ = false;
        refreshSkin();
        return;
    }
    if (t->phase == TouchPhase::Moved) {
        over_ = isOver(t->globalX, t->globalY);
        refreshSkin();
    } else if (t->phase == TouchPhase::Ended) {
        const bool tapped = isOver(t->globalX, t->globalY);
        // The press is cleared before the listeners run, so they find the button released.
        touchId_ = -1;
        over_ = false;
        refreshSkin();
        if (tapped) {
            Ref<Button> keep(this);  // a listener may remove and drop the button
            onTriggered();
            dispatchEventWith(TRIGGERED, true);
        }
    }
}

}  // namespace kit
