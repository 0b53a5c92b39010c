// Moves one display object after the finger: every move of the touch that started the drag repositions it
// (divided by a scale, clamped to optional bounds) until the caller stops the drag; other fingers are
// ignored. One drag at a time. UI thread only.
#pragma once

#include <optional>

#include "engine/Geometry.h"
#include "engine/TouchEvent.h"

namespace dressup {

class DragHelper {
public:
    DragHelper() = delete;

    /// Starts dragging `object` after `touch`'s finger (ignored when the object is not on a stage). `bounds`
    /// limits its position: x to left..right, y to top..bottom (left, then top, wins when they are inverted).
    static void startDrag(engine::DisplayObject* object, std::optional<engine::Rectangle> bounds,
                          const engine::Touch& touch, float scale = 1);
    /// Ends whatever drag is running.
    static void stopDrag(engine::DisplayObject* object = nullptr);
    /// The object being dragged, or null.
    static engine::DisplayObject* dragged();
};

}  // namespace dressup
