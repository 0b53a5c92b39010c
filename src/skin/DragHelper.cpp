// The single finger drag.
#include "skin/DragHelper.h"

#include "engine/Stage.h"

namespace dressup {

using runtime::Ref;

namespace {

// Moves one object along with one finger, using a single state shared by the whole program.
// startDrag() records the start positions and listens on the stage, onStageTouch() places the
// object on each move, and stopDrag() ends it; lifting the finger does not.
struct Drag {
    Ref<engine::DisplayObject> object;
    Ref<engine::Stage> stage;
    runtime::ListenerId listener = 0;
    std::optional<engine::Rectangle> bounds;
    engine::Point start, startStage;
    float scale = 1;
    int touchId = -1;
};

Drag& drag() {
    static Drag d;
    return d;
}

void onStageTouch(runtime::Event& event) {
    auto* touchEvent = dynamic_cast<engine::TouchEvent*>(&event);
    Drag& d = drag();
    if (!touchEvent || !d.object || !d.stage) return;
    // Only the finger that started the drag moves the object; other fingers may be busy elsewhere.
    const engine::Touch* touch = touchEvent->getTouch(d.stage.get(), engine::TouchPhase::Moved, d.touchId);
    if (!touch) return;
    // Measured from the start, not the last event, so rounding does not add up. With scale 2, a
    // finger going from 200 to 260 moves an object from 100 to 130.
    float x = d.start.x + (touch->globalX - d.startStage.x) / d.scale;
    float y = d.start.y + (touch->globalY - d.startStage.y) / d.scale;
    // The limits apply to the object's position, not its edges.
    if (d.bounds) {
        if (x > d.bounds->right()) x = d.bounds->right();
        if (x < d.bounds->left()) x = d.bounds->left();
        if (y > d.bounds->bottom()) y = d.bounds->bottom();
        if (y < d.bounds->top()) y = d.bounds->top();
    }
    d.object->setPosition(x, y);
}

}  // namespace

void DragHelper::startDrag(engine::DisplayObject* object, std::optional<engine::Rectangle> bounds,
                           const engine::Touch& touch, float scale) {
    // An object that is off the stage leaves a running drag as it was.
    if (!object || !object->stage()) return;
    Drag& d = drag();
    engine::Stage* stage = object->stage();
    // The listener is reused on the same stage; a second one would handle each touch twice.
    if (d.listener && d.stage.get() != stage) {
        d.stage->removeEventListener(d.listener);
        d.listener = 0;
    }
    d.scale = scale;
    d.object = object;
    object->setTouchable(true);
    d.stage = stage;
    d.bounds = bounds;
    d.start = {object->x(), object->y()};
    d.startStage = {touch.globalX, touch.globalY};
    d.touchId = touch.id;
    if (!d.listener) d.listener = stage->addEventListener(engine::TouchEvent::TOUCH, onStageTouch);
}

// The argument is ignored: whichever object is being dragged is released.
void DragHelper::stopDrag(engine::DisplayObject*) {
    Drag& d = drag();
    if (d.stage && d.listener) d.stage->removeEventListener(d.listener);
    d.listener = 0;
    d.stage = nullptr;
    d.object = nullptr;
    d.touchId = -1;
}

engine::DisplayObject* DragHelper::dragged() {
    return drag().object.get();
}

}  // namespace dressup
