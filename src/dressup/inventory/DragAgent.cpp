// The drag gate on top of the drag helper.
#include "dressup/inventory/DragAgent.h"

#include "skin/DragHelper.h"

namespace dressup {

bool DragAgent::drag(engine::DisplayObject* sprite, const engine::Touch& touch,
                     std::optional<engine::Rectangle> bounds, float scale) {
    if (dragging_) return false;
    dragging_ = sprite;
    DragHelper::startDrag(sprite, bounds, touch, scale);
    return true;
}

void DragAgent::stopDrag(engine::DisplayObject* sprite) {
    DragHelper::stopDrag(sprite);
    dragging_.reset();
}

}  // namespace dressup
