/*
 * Turns pointer reports into touch events and answers questions about the touches in them.
 * TouchProcessor::enqueue updates the entry for a pointer id in current_, then dispatch sends an
 * event to that touch's target, carrying copies of the touches. Once the handlers have run,
 * dispatch settles the entry: an ended touch is removed and a pressed one becomes Stationary until
 * its next report. Handlers read the event through getTouches, getTouch and the location methods.
 */
#include "engine/TouchEvent.h"

#include <algorithm>

#include "engine/DisplayObjectContainer.h"
#include "engine/Stage.h"

namespace engine {

Point Touch::getLocation(const DisplayObject* space) const {
    return space ? space->globalToLocal({globalX, globalY}) : Point{globalX, globalY};
}

Point Touch::getPreviousLocation(const DisplayObject* space) const {
    return space ? space->globalToLocal({previousGlobalX, previousGlobalY})
                 : Point{previousGlobalX, previousGlobalY};
}

// Converts both points with the object's present transform and subtracts, so the object's own
// offset cancels out while its scale and rotation count. With a null space, going from (10, 20) to
// (13, 18) gives (3, -2).
Point Touch::getMovement(const DisplayObject* space) const {
    const Point now = getLocation(space), before = getPreviousLocation(space);
    return {now.x - before.x, now.y - before.y};
}

// Climbs from the target through its parents, so a container is touched through its children. A
// null object or a touch without a target gives false.
bool Touch::isTouching(const DisplayObject* object) const {
    for (const DisplayObject* o = target.get(); o; o = o->parent())
        if (o == object) return true;
    return false;
}

TouchEvent::TouchEvent(std::vector<Touch> touches, bool shiftKey, bool ctrlKey)
    : Event(TOUCH, true), touches_(std::move(touches)), shiftKey_(shiftKey), ctrlKey_(ctrlKey) {}

// The pointers lead into this event's own list and are valid only as long as the event lives.
std::vector<const Touch*> TouchEvent::getTouches(const DisplayObject* target,
                                                 std::optional<TouchPhase> phase) const {
    std::vector<const Touch*> out;
    for (const auto& t : touches_)
        if ((!target || t.isTouching(target)) && (!phase || t.phase == *phase)) out.push_back(&t);
    return out;
}

const Touch* TouchEvent::getTouch(const DisplayObject* target, std::optional<TouchPhase> phase,
                                  int id) const {
    for (const auto& t : touches_)
        if ((!target || t.isTouching(target)) && (!phase || t.phase == *phase) && (id < 0 || t.id == id))
            return &t;
    return nullptr;
}

bool TouchEvent::interactsWith(const DisplayObject* target) const {
    return std::any_of(touches_.begin(), touches_.end(), [&](const Touch& t) {
        return t.isTouching(target) && t.phase != TouchPhase::Stationary;
    });
}

void TouchProcessor::enqueue(int id, TouchPhase phase, float x, float y, double timestamp) {
    auto it = std::find_if(current_.begin(), current_.end(), [&](const Touch& t) { return t.id == id; });
    // A hovering mouse has an entry too but does not count as pressed; a Stationary touch does.
    const bool pressed = it != current_.end() && it->phase != TouchPhase::Hover;
    if (phase == TouchPhase::Began) {
        if (pressed) return;  // already down: a repeated press report
        if (!multitouch_ && std::any_of(current_.begin(), current_.end(),
                                        [](const Touch& t) { return t.phase != TouchPhase::Hover; }))
            return;
        // A press replaces the hover entry of the same id, so an id never has two entries.
        if (it != current_.end()) current_.erase(it);
        Touch t;
        t.id = id;
        t.phase = TouchPhase::Began;
        t.globalX = t.previousGlobalX = x;
        t.globalY = t.previousGlobalY = y;
        t.timestamp = timestamp;
        t.tapCount = 1;
        // The target is picked once here; later moves and the end go to it even when the pointer
        // has left it.
        t.target = stage_.hitTest(stage_.globalToLocal({x, y}));
        if (!t.target) return;  // outside the stage
        current_.push_back(std::move(t));
        // push_back may move the storage, so the iterator is taken afresh.
        it = current_.end() - 1;
    } else if (phase == TouchPhase::Hover) {
        if (pressed) return;
        DisplayObject* target = stage_.hitTest(stage_.globalToLocal({x, y}));
        if (it == current_.end()) {
            current_.push_back({});
            it = current_.end() - 1;
            it->id = id;
            // A first hover has no earlier position, so it starts with zero movement.
            it->previousGlobalX = x, it->previousGlobalY = y;
        } else {
            it->previousGlobalX = it->globalX, it->previousGlobalY = it->globalY;
        }
        it->phase = TouchPhase::Hover;
        it->globalX = x, it->globalY = y;
        it->timestamp = timestamp;
        // Unlike a press, a hover takes a new target on every report.
        it->target = target;
        // Leaving the stage's objects drops the hover entry without sending an event.
        if (!target) {
            current_.erase(it);
            return;
        }
    } else {
        if (!pressed) return;  // a move or end of a touch this stage never saw begin
        // Shift the old position before storing the new one: a touch at x 100 reported at 110
        // keeps previous 100, a movement of 10.
        it->previousGlobalX = it->globalX, it->previousGlobalY = it->globalY;
        it->globalX = x, it->globalY = y;
        it->timestamp = timestamp;
        it->phase = phase == TouchPhase::Ended ? TouchPhase::Ended : TouchPhase::Moved;
    }
    std::vector<Touch> changed{*it};
    dispatch(changed);
}

// Marks all pressed touches as ended before the first event goes out. Positions stay as last
// reported, and a hover entry is dropped without an event.
void TouchProcessor::cancelTouches(double timestamp) {
    std::vector<Touch> changed;
    for (auto& t : current_) {
        if (t.phase == TouchPhase::Hover) continue;
        t.phase = TouchPhase::Ended;
        t.timestamp = timestamp;
        changed.push_back(t);
    }
    dispatch(changed);
    current_.clear();
}

void TouchProcessor::dispatch(std::vector<Touch>& changed) {
    for (const Touch& touch : changed) {
        // The event shows every finger down: the changed one in its phase, the others as stationary.
        std::vector<Touch> all;
        for (const auto& t : current_) {
            if (t.id == touch.id || t.phase == TouchPhase::Hover) continue;
            Touch other = t;
            other.phase = TouchPhase::Stationary;
            all.push_back(std::move(other));
        }
        // The changed touch goes first, so getTouch without filters returns it.
        all.insert(all.begin(), touch);
        auto event = runtime::make<TouchEvent>(std::move(all));
        Ref<DisplayObject> target = touch.target;
        target->dispatchEvent(*event);
    }
    for (const Touch& touch : changed) {
        // Looked up again by id, because handlers ran in between and may have changed the list.
        auto it =
            std::find_if(current_.begin(), current_.end(), [&](const Touch& t) { return t.id == touch.id; });
        if (it == current_.end()) continue;
        if (it->phase == TouchPhase::Ended)
            current_.erase(it);
        else if (it->phase != TouchPhase::Hover)
            it->phase = TouchPhase::Stationary;
    }
}

}  // namespace engine
