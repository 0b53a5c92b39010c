// Thumb arithmetic of the two scrollbars and the thumb drag.
#include "dressup/viewports/Scrollbar.h"

#include "skin/DragHelper.h"

namespace dressup {

using engine::TouchPhase;

void Scrollbar::describeType(TypeBuilder<Scrollbar>& t) {
    t.variable("track", &Scrollbar::track, {"Skin"});
    t.variable("thumb", &Scrollbar::thumb, {"Skin"});
}

void InvScrollbar::describeType(TypeBuilder<InvScrollbar>&) {}

// Also called at the end of each thumb drag, to put back the listener that onThumbTouch() dropped.
void Scrollbar::setUp() {
    if (dragsThumb())
        thumbListener_ = runtime::listenScoped<engine::TouchEvent>(
            *thumb, engine::TouchEvent::TOUCH, [this](engine::TouchEvent& e) { onThumbTouch(e); });
}

void Scrollbar::accept(IViewport* viewport) {
    // With a null viewport the update below changes nothing: the thumb stays as it was.
    viewport_ = viewport;
    update();
}

float Scrollbar::thumbRange() const {
    return track->height() - thumb->height() - gap;
}

float Scrollbar::scrollRange() const {
    return viewport_ ? viewport_->getContentHeight() - viewport_->getViewportHeight() : 0;
}

// False tells the callers to leave the thumb's y alone; true means content is taller than the
// window, so scroll is above zero and they may divide by it.
bool Scrollbar::sizeThumb(float& range, float& scroll) {
    if (!viewport_) return false;
    const float content = viewport_->getContentHeight();
    const float window = viewport_->getViewportHeight();
    if (content <= window) {
        thumb->setVisible(false);
        return false;
    }
    range = thumbRange();
    scroll = content - window;
    thumb->setVisible(true);
    // A window of 200 over content of 800, on a track of 400 with gap 5, gives 0.25 * 400 - 10 =
    // 90.
    thumb->setHeight(window / content * track->height() - 2 * gap);
    return true;
}

void Scrollbar::update() {
    float range = 0, scroll = 0;
    if (sizeThumb(range, scroll)) thumb->setY(viewport_->getContentY() * range / scroll);
}

void Scrollbar::updateViewport() {
    if (!viewport_) return;
    const float range = thumbRange();
    const float top = range > 0 ? thumb->y() * scrollRange() / range : 0;
    // Silent, because a scrollbar update from here would move the thumb again while the finger
    // holds it.
    viewport_->update(static_cast<int>(top), true);
}

void InvScrollbar::update() {
    float range = 0, scroll = 0;
    // Window top 0 puts the thumb at range, the lowest place; a top equal to scroll puts it at 0.
    if (sizeThumb(range, scroll)) thumb->setY(range - viewport()->getContentY() * range / scroll);
}

void InvScrollbar::updateViewport() {
    if (!viewport()) return;
    const float range = thumbRange();
    const float top = range > 0 ? (range - thumb->y()) * scrollRange() / range : 0;
    viewport()->update(static_cast<int>(top), true);
}

void Scrollbar::onThumbTouch(engine::TouchEvent& event) {
    const engine::Touch* touch = event.getTouch(thumb.get(), TouchPhase::Began);
    if (!touch) return;
    DragHelper::startDrag(thumb.get(), engine::Rectangle{0, 0, gap, thumbRange()}, *touch);
    // With this listener gone, another touch on the thumb cannot start a second drag before this
    // one ends.
    thumbListener_.reset();
    stageTouches_.listen(stage(), [this](engine::TouchEvent& e) { onStageTouch(e); });
}

void Scrollbar::onStageTouch(engine::TouchEvent& event) {
    // Done before the check for the end, so the thumb's place at release reaches the viewport too.
    updateViewport();
    if (!event.getTouch(nullptr, TouchPhase::Ended)) return;
    DragHelper::stopDrag(thumb.get());
    stageTouches_.remove();
    setUp();
}

void Scrollbar::dispose() {
    stageTouches_.remove();
    SkinComponent::dispose();
}

}  // namespace dressup
