// Touches and the "touch" event: every finger (or the mouse) is a Touch with a phase; a touch keeps the
// target it began on until it ends. The event bubbles and carries all touches that are currently down.
#pragma once

#include <optional>
#include <vector>

#include "engine/DisplayObject.h"
#include "runtime/Event.h"

namespace engine {

enum class TouchPhase { Hover, Began, Moved, Stationary, Ended };

struct Touch {
    int id = 0;
    TouchPhase phase = TouchPhase::Began;
    float globalX = 0, globalY = 0;  ///< stage units
    float previousGlobalX = 0, previousGlobalY = 0;
    double timestamp = 0;  ///< ms
    int tapCount = 0;
    Ref<DisplayObject> target;

    /// Position in the space of an object (the stage's when null).
    Point getLocation(const DisplayObject* space) const;
    Point getPreviousLocation(const DisplayObject* space) const;
    /// The move since the previous phase, in the object's space.
    Point getMovement(const DisplayObject* space) const;
    /// Whether the touch's target is the object or lies below it.
    bool isTouching(const DisplayObject* object) const;
};

class TouchEvent : public runtime::Event {
public:
    static constexpr const char* TOUCH = "touch";

    explicit TouchEvent(std::vector<Touch> touches, bool shiftKey = false, bool ctrlKey = false);

    const std::vector<Touch>& touches() const { return touches_; }
    /// The touches on the target or below it (any target when null), in a phase when given.
    std::vector<const Touch*> getTouches(const DisplayObject* target,
                                         std::optional<TouchPhase> phase = std::nullopt) const;
    /// The first of those (with that id when id >= 0), or null.
    const Touch* getTouch(const DisplayObject* target, std::optional<TouchPhase> phase = std::nullopt,
                          int id = -1) const;
    /// Whether a touch on the target or below it is in that phase (any phase but hover when none given).
    bool interactsWith(const DisplayObject* target) const;
    bool shiftKey() const { return shiftKey_; }
    bool ctrlKey() const { return ctrlKey_; }

private:
    std::vector<Touch> touches_;
    bool shiftKey_, ctrlKey_;
};

class Stage;

/// Turns pointer input in stage units into touch events on a stage's objects. Without multi-touch only the
/// first finger down (or the mouse) counts; the others are ignored until it ends.
class TouchProcessor {
public:
    explicit TouchProcessor(Stage& stage) : stage_(stage) {}

    bool multitouchEnabled() const { return multitouch_; }
    void setMultitouchEnabled(bool on) { multitouch_ = on; }

    /// Reports a finger (or mouse) phase at a stage position and dispatches the resulting event.
    /// Hover is a mouse move with no button down.
    void enqueue(int id, TouchPhase phase, float x, float y, double timestamp);
    /// Ends every touch (the stage lost its input, the engine stopped).
    void cancelTouches(double timestamp);
    int activeTouches() const { return static_cast<int>(current_.size()); }

private:
    void dispatch(std::vector<Touch>& changed);

    Stage& stage_;
    bool multitouch_ = false;
    std::vector<Touch> current_;  // began or moved or stationary, plus a hovering mouse
};

}  // namespace engine
