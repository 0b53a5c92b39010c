// A display object that holds others, drawn in order (index 0 at the back), plus Sprite, the plain one.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/DisplayObject.h"

namespace engine {

class DisplayObjectContainer : public DisplayObject {
public:
    ~DisplayObjectContainer() override;

    int numChildren() const { return static_cast<int>(children_.size()); }
    /// Adds the child on top, first removing it from any other parent. Returns the child.
    /// Throws std::invalid_argument when the child is this container or one of its ancestors.
    DisplayObject* addChild(Ref<DisplayObject> child);
    /// Adds at an index (0..numChildren); throws std::out_of_range for others.
    DisplayObject* addChildAt(Ref<DisplayObject> child, int index);
    /// Removes a child of this container (others are ignored); returns it, alive while anyone holds it.
    Ref<DisplayObject> removeChild(DisplayObject* child, bool dispose = false);
    /// Throws std::out_of_range for an index outside 0..numChildren-1.
    Ref<DisplayObject> removeChildAt(int index, bool dispose = false);
    /// Removes the children from index begin to end inclusive (end -1: the last one).
    void removeChildren(int begin = 0, int end = -1, bool dispose = false);
    /// Null when out of range; negative indices count from the top.
    DisplayObject* getChildAt(int index) const;
    /// The first child with that name, or null.
    DisplayObject* getChildByName(const std::string& name) const;
    /// -1 when it is not a child.
    int getChildIndex(const DisplayObject* child) const;
    void setChildIndex(DisplayObject* child, int index);
    void swapChildren(DisplayObject* a, DisplayObject* b);
    /// Whether the object is this container or lies anywhere below it.
    bool contains(const DisplayObject* object) const;
    const std::vector<Ref<DisplayObject>>& children() const { return children_; }

    /// Dispatches the event on this container and on every object below it (not bubbling).
    void broadcastEvent(runtime::Event& event);
    void broadcastEventWith(const std::string& type);

    /// A touch group is hit as one piece: it, not a child, becomes the target.
    bool touchGroup() const { return touchGroup_; }
    void setTouchGroup(bool v) { touchGroup_ = v; }

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(Point local) override;
    void render(Painter& painter) override;
    void dispose() override;

protected:
    DisplayObjectContainer() = default;
    /// Draws the children; subclasses wrap it (clipping) and call it.
    void renderChildren(Painter& painter);

private:
    void collectSubtree(std::vector<Ref<DisplayObject>>& out);

    std::vector<Ref<DisplayObject>> children_;
    bool touchGroup_ = false;
};

/// The plain container, with an optional clip rectangle in its own space.
class Sprite : public DisplayObjectContainer {
public:
    Sprite() = default;
    const std::optional<Rectangle>& clipRect() const { return clipRect_; }
    /// Children are drawn and hit only inside this rectangle of the sprite's space.
    void setClipRect(std::optional<Rectangle> r);

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    DisplayObject* hitTest(Point local) override;
    void render(Painter& painter) override;
    const char* typeName() const override { return "Sprite"; }

private:
    std::optional<Rectangle> clipRect_;
};

}  // namespace engine
