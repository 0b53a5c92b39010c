// The one gate through which the dress-up parts (item list, inventory, tutorial cat) start and stop finger
// drags: while a drag started here runs, another request is refused, so one finger drag runs at a time.
// UI thread only.
#pragma once

#include <optional>

#include "engine/DisplayObject.h"
#include "engine/TouchEvent.h"

namespace dressup {

class DragAgent {
public:
    DragAgent() = delete;

    /// Starts dragging `sprite` after `touch` (the finger's movement divided by scale, the position kept in
    /// bounds when given). Returns false, doing nothing, while a drag started here still runs.
    static bool drag(engine::DisplayObject* sprite, const engine::Touch& touch,
                     std::optional<engine::Rectangle> bounds, float scale = 1);
    /// Ends whatever drag runs (the argument is not examined) and forgets the dragged sprite.
    static void stopDrag(engine::DisplayObject* sprite);
    /// The sprite of the running drag, or null.
    static engine::DisplayObject* dragging() { return dragging_.get(); }

private:
    static inline runtime::Ref<engine::DisplayObject> dragging_;
};

}  // namespace dressup
