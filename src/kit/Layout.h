// Layouts of the control kit: a vertical stack of children and a group of a given size.
#pragma once

#include <optional>

#include "engine/DisplayObjectContainer.h"

namespace kit {

/// Children one below the other in child order, from the top padding down, at the left padding.
struct VerticalLayout {
    float gap = 0;
    float paddingTop = 0, paddingBottom = 0, paddingLeft = 0, paddingRight = 0;
};

/// The size the stacked children take (paddings included), after placing each child so that its bounds
/// start at (left padding - offsetX, its stacked top - offsetY) in the container's space.
engine::Rectangle applyVerticalLayout(engine::DisplayObjectContainer& container, const VerticalLayout& layout,
                                      float offsetX = 0, float offsetY = 0);

/// A container that measures a given size whatever its children cover, optionally stacking them.
class LayoutGroup : public engine::Sprite {
public:
    LayoutGroup(float width, float height);

    float explicitWidth() const { return width_; }
    float explicitHeight() const { return height_; }
    void setSize(float width, float height);
    const std::optional<VerticalLayout>& layout() const { return layout_; }
    /// Without a layout the children keep the positions they are given.
    void setLayout(std::optional<VerticalLayout> layout);

    engine::Rectangle getBounds(const engine::DisplayObject* targetSpace) const override;
    void render(engine::Painter& painter) override;
    const char* typeName() const override { return "LayoutGroup"; }

private:
    void validate();

    float width_, height_;
    std::optional<VerticalLayout> layout_;
};

}  // namespace kit
