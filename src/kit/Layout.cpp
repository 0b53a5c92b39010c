/*
 * Places children by their measured bounds and reports the size of the stack. LayoutGroup runs the
 * layout in setLayout() and again before each drawing, so children changed in between move into
 * place at the next render.
 */
#include "kit/Layout.h"

#include <algorithm>

namespace kit {

engine::Rectangle applyVerticalLayout(engine::DisplayObjectContainer& container, const VerticalLayout& layout,
                                      float offsetX, float offsetY) {
    float y = layout.paddingTop, width = 0;
    bool first = true;
    for (auto& child : container.children()) {
        if (!child->visible()) continue;
        // The gap goes before each visible child but the first, so hidden children add none. With
        // top padding 5, gap 10 and heights 20 and 30, the tops are 5 and 35 and y ends at 65.
        if (!first) y += layout.gap;
        first = false;
        const engine::Rectangle b = child->getBounds(&container);
        // Place by the bounds, not the origin: a child whose content starts above its origin still stacks.
        child->setPosition(child->x() + (layout.paddingLeft - offsetX - b.x),
                           child->y() + (y - offsetY - b.y));
        y += b.height;
        width = std::max(width, b.width);
    }
    return {0, 0, layout.paddingLeft + width + layout.paddingRight, y + layout.paddingBottom};
}

LayoutGroup::LayoutGroup(float width, float height) : width_(width), height_(height) {}

void LayoutGroup::setSize(float width, float height) {
    width_ = width, height_ = height;
    setRequiresRedraw();
}

void LayoutGroup::setLayout(std::optional<VerticalLayout> layout) {
    layout_ = layout;
    validate();
}

void LayoutGroup::validate() {
    if (layout_) applyVerticalLayout(*this, *layout_);
}

engine::Rectangle LayoutGroup::getBounds(const engine::DisplayObject* targetSpace) const {
    const engine::Rectangle own =
        getTransformationMatrix(targetSpace).transformBounds({0, 0, width_, height_});
    if (numChildren() == 0) return own;
    const engine::Rectangle kids = Sprite::getBounds(targetSpace);
    // Children reaching outside the given size enlarge the result.
    return own.unionWith(kids);
}

void LayoutGroup::render(engine::Painter& painter) {
    validate();
    Sprite::render(painter);
}

}  // namespace kit
