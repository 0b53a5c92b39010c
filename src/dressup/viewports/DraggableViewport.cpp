// Finger dragging of a viewport's window.
#include "dressup/viewports/DraggableViewport.h"

namespace dressup {

using engine::TouchPhase;

DraggableViewport::DraggableViewport() {
    on<engine::TouchEvent>(engine::TouchEvent::TOUCH, [this](engine::TouchEvent& e) { onTouch(e); });
}

void DraggableViewport::onTouch(engine::TouchEvent& event) {
    const engine::Touch* touch = event.getTouch(this, TouchPhase::Began);
    // A second finger is turned away while a drag runs, and content that fits the window leaves
    // nothing to scroll.
    if (!touch || isDragging() || !scrollEnabled || getContentHeight() <= getViewportHeight()) return;
    touchId_ = touch->id;
    dragStartY = static_cast<int>(touch->globalY);
    // The rest of the drag is heard on the stage, so it goes on when the finger leaves the
    // viewport.
    stageTouches_.listen(stage(), [this](engine::TouchEvent& e) { onStageTouch(e); });
}

void DraggableViewport::onStageTouch(engine::TouchEvent& event) {
    // Only the finger that began the drag scrolls or ends it.
    if (const engine::Touch* moved = event.getTouch(nullptr, TouchPhase::Moved, touchId_)) {
        const int y = static_cast<int>(moved->globalY);
        if (!scrollEnabled) {
            // Switching scrolling off in mid-drag ends the drag at the finger's next move, without
            // scrolling.
            endDrag(y);
            return;
        }
        // With dragDir -1 and a start at 300, a move to 290 takes the top from 0 to 10.
        update(static_cast<int>(getContentY()) + (y - dragStartY) * dragDir, true);
        return;
    }
    if (const engine::Touch* ended = event.getTouch(nullptr, TouchPhase::Ended, touchId_))
        endDrag(static_cast<int>(ended->globalY));
}

// Removing the stage listener is what turns isDragging() false and lets the next touch begin a
// drag.
void DraggableViewport::endDrag(int stageY) {
    stageTouches_.remove();
    touchId_ = -1;
    dragStartY = stageY;
}

void DraggableViewport::dispose() {
    stageTouches_.remove();
    SimpleViewport::dispose();
}

}  // namespace dressup
