/*
 * Holds the children of a display-list node in drawing order and carries bounds, hit tests,
 * drawing, disposal and broadcasts down to them; Sprite adds clipping, and Stage adds a fixed area
 * and a size that can change. The child list and the children's parent pointers have to agree, so
 * adding and removing update both. Listeners run in the middle of those operations and may change
 * the tree themselves, which is why positions are looked up again and references held meanwhile.
 * Drawing goes through the list from the back, hit testing from the top.
 */
#include "engine/DisplayObjectContainer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/Painter.h"
#include "engine/Stage.h"

namespace engine {

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children held elsewhere live on, so their plain pointers to this container must be cleared.
    // No removal events are sent.
    for (auto& c : children_) c->setParent(nullptr);
}

DisplayObject* DisplayObjectContainer::addChild(Ref<DisplayObject> child) {
    // Adding an own child again moves it on top.
    if (child && child->parent() == this) return addChildAt(std::move(child), numChildren() - 1);
    return addChildAt(std::move(child), numChildren());
}

DisplayObject* DisplayObjectContainer::addChildAt(Ref<DisplayObject> child, int index) {
    if (!child) throw std::invalid_argument("addChildAt: null child");
    // Walks from this container to the root. Meeting the child there would mean putting it inside
    // itself, and the loops that follow parent pointers would never end.
    for (const DisplayObject* o = this; o; o = o->parent())
        if (o == child.get())
            throw std::invalid_argument(
                "An object cannot be added as a child to itself or one of its children");
    if (child->parent() == this) {
        // A move within the same parent does not grow the list, so numChildren() itself is no
        // valid index here. It sends no added or removed events.
        if (index < 0 || index >= numChildren()) throw std::out_of_range("addChildAt: index out of range");
        setChildIndex(child.get(), index);
        return child.get();
    }
    // Checked before the child leaves its old parent, so that a bad index changes nothing.
    if (index < 0 || index > numChildren()) throw std::out_of_range("addChildAt: index out of range");
    if (child->parent()) {
        child->parent()->removeChild(child.get());
        // Listeners of that removal may have taken children out of this container, leaving the
        // checked index past the end.
        index = std::min(index, numChildren());
    }
    children_.insert(children_.begin() + index, child);
    // The parent comes before the events, because bubbling and stage() follow that pointer.
    child->setParent(this);
    child->dispatchEventWith(DisplayObject::ADDED, true);
    if (stage()) {
        // A container tells its whole subtree that it joined the stage; a leaf has only itself to
        // tell.
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get()))
            c->broadcastEventWith(DisplayObject::ADDED_TO_STAGE);
        else
            child->dispatchEventWith(DisplayObject::ADDED_TO_STAGE);
    }
    setRequiresRedraw();
    return child.get();
}

Ref<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child, bool dispose) {
    const int index = getChildIndex(child);
    if (index < 0) return nullptr;
    return removeChildAt(index, dispose);
}

Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int index, bool dispose) {
    if (index < 0 || index >= numChildren()) throw std::out_of_range("removeChildAt: index out of range");
    // This reference keeps the child alive through the listeners, the erase and the dispose, even
    // if the list held the last other one.
    Ref<DisplayObject> child = children_[static_cast<size_t>(index)];
    // The redraw request and both events come while the child is still attached: REMOVED can
    // bubble through the old ancestors, and listeners can still reach the stage.
    setRequiresRedraw();
    child->dispatchEventWith(DisplayObject::REMOVED, true);
    if (stage()) {
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(child.get()))
            c->broadcastEventWith(DisplayObject::REMOVED_FROM_STAGE);
        else
            child->dispatchEventWith(DisplayObject::REMOVED_FROM_STAGE);
    }
    // A listener may have moved the child meanwhile; remove it from where it is now.
    auto it = std::find(children_.begin(), children_.end(), child);
    // When a listener has already taken the child out, its parent pointer is left alone, as it may
    // name a new parent by now.
    if (it != children_.end()) {
        child->setParent(nullptr);
        children_.erase(it);
    }
    if (dispose) child->dispose();
    return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end, bool dispose) {
    if (end < 0 || end >= numChildren()) end = numChildren() - 1;
    // Each removal shifts the rest down, so the same index is removed again: for 1 to 2 of A B C
    // D, B goes first and then C, both at index 1. The size is checked on each round because
    // listeners may remove children too.
    for (int i = begin; i <= end && begin < numChildren(); ++i) removeChildAt(begin, dispose);
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
    // With 3 children, -1 becomes 2, the top one; -4 becomes -1 and gives null.
    if (index < 0) index += numChildren();
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

DisplayObject* DisplayObjectContainer::getChildByName(const std::string& name) const {
    for (auto& c : children_)
        if (c->name() == name) return c.get();
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
    const int old = getChildIndex(child);
    if (old < 0) throw std::invalid_argument("setChildIndex: not a child");
    if (index < 0 || index >= numChildren()) throw std::out_of_range("setChildIndex: index out of range");
    if (old == index) return;
    // Without this second reference the erase could destroy the child.
    Ref<DisplayObject> keep = children_[static_cast<size_t>(old)];
    children_.erase(children_.begin() + old);
    // The index is the final position: moving A to 2 in A B C D leaves B C D after the erase and B
    // C A D after the insert.
    children_.insert(children_.begin() + index, keep);
    setRequiresRedraw();
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
    const int ia = getChildIndex(a), ib = getChildIndex(b);
    if (ia < 0 || ib < 0) throw std::invalid_argument("swapChildren: not a child");
    // Only the list entries trade places; both keep their parent, so no events are sent.
    std::swap(children_[static_cast<size_t>(ia)], children_[static_cast<size_t>(ib)]);
    setRequiresRedraw();
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->parent())
        if (o == this) return true;
    return false;
}

void DisplayObjectContainer::collectSubtree(std::vector<Ref<DisplayObject>>& out) {
    // A container comes before its children. Every entry is a reference, so a receiver that an
    // earlier listener removed still exists when its turn comes.
    out.emplace_back(this);
    for (auto& c : children_) {
        if (auto* container = dynamic_cast<DisplayObjectContainer*>(c.get()))
            container->collectSubtree(out);
        else
            out.push_back(c);
    }
}

void DisplayObjectContainer::broadcastEvent(runtime::Event& event) {
    // Listeners may change the tree; the receivers are fixed before the first one runs.
    std::vector<Ref<DisplayObject>> receivers;
    collectSubtree(receivers);
    for (auto& r : receivers) r->dispatchEvent(event);
}

void DisplayObjectContainer::broadcastEventWith(const std::string& type) {
    auto event = runtime::make<runtime::Event>(type);
    broadcastEvent(*event);
}

Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetSpace) const {
    if (children_.empty()) {
        // An empty container is a point at its own origin: placed at (5, 7), it reports {5, 7, 0,
        // 0} in its parent's space.
        const Point p = getTransformationMatrix(targetSpace).transform(0, 0);
        return {p.x, p.y, 0, 0};
    }
    // Starts with the extremes swapped, so that the first child's box replaces them. Boxes
    // spanning x 0 to 10 and 5 to 30 give x 0 and width 30. Invisible children count as well.
    float l = std::numeric_limits<float>::max(), t = l, r = -l, b = -l;
    for (auto& c : children_) {
        const Rectangle cb = c->getBounds(targetSpace);
        l = std::min(l, cb.x), t = std::min(t, cb.y), r = std::max(r, cb.right()),
        b = std::max(b, cb.bottom());
    }
    return {l, t, r - l, b - t};
}

DisplayObject* DisplayObjectContainer::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    // The last child is drawn on top, so it gets the first chance at the point.
    for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
        DisplayObject* child = it->get();
        if (!child->visible() || !child->touchable()) continue;
        // The point is in this container's space, while the child's hitTest expects its own.
        const Point p = child->transformationMatrix().inverted().transform(local);
        if (DisplayObject* hit = child->hitTest(p)) return touchGroup_ ? this : hit;
    }
    // The gaps between children do not hit the container, so what lies beneath can still be
    // touched.
    return nullptr;
}

void DisplayObjectContainer::renderChildren(Painter& painter) {
    for (auto& c : children_) {
        DisplayObject* child = c.get();
        if (!child->visible() || child->alpha() <= 0 || child->scaleX() == 0 || child->scaleY() == 0)
            continue;
        painter.pushState(child->transformationMatrix(), child->alpha(), child->blendMode());
        child->renderFiltered(painter);
        painter.popState();
    }
}

void DisplayObjectContainer::render(Painter& painter) {
    renderChildren(painter);
}

void DisplayObjectContainer::dispose() {
    // Loops over a copy, so that a dispose that changes children_ cannot break the iteration. The
    // children stay in the list.
    for (auto& c : std::vector<Ref<DisplayObject>>(children_)) c->dispose();
    DisplayObject::dispose();
}

void Sprite::setClipRect(std::optional<Rectangle> r) {
    clipRect_ = r;
    setRequiresRedraw();
}

Rectangle Sprite::getBounds(const DisplayObject* targetSpace) const {
    Rectangle b = DisplayObjectContainer::getBounds(targetSpace);
    if (!clipRect_) return b;
    // The clip is in the sprite's space and must be brought into the target's before the two boxes
    // can be intersected. Content from x 0 to 100 and a clip from 20 to 50 give x 20 and width 30.
    const Rectangle clip = getTransformationMatrix(targetSpace).transformBounds(*clipRect_);
    const Rectangle shown = b.intersection(clip);
    // Nothing inside the clip: an empty box where the content is, as an empty container reports, not at the
    // target space's origin, so that a parent's bounds do not stretch to that origin.
    if (shown.width <= 0 || shown.height <= 0) return {b.x, b.y, 0, 0};
    return shown;
}

DisplayObject* Sprite::hitTest(Point local) {
    if (clipRect_ && !clipRect_->contains(local.x, local.y)) return nullptr;
    return DisplayObjectContainer::hitTest(local);
}

void Sprite::render(Painter& painter) {
    if (!clipRect_) return renderChildren(painter);
    // The pop below belongs only to a push that returned true.
    if (!painter.pushClipRect(*clipRect_)) return;  // clipped away entirely
    renderChildren(painter);
    painter.popClipRect();
}

Stage::Stage(float width, float height, std::uint32_t color)
    : width_(width), height_(height), color_(color) {}

void Stage::setStageSize(float width, float height) {
    if (width_ == width && height_ == height) return;
    width_ = width, height_ = height;
    markRedraw();
    // The new size is stored before listeners run, so they read it. RESIZE is dispatched on the
    // stage alone, STAGE_RESIZE on the stage and everything below it.
    dispatchEventWith(runtime::Event::RESIZE);
    broadcastEventWith(STAGE_RESIZE);
}

void Stage::setColor(std::uint32_t c) {
    color_ = c;
    markRedraw();
}

DisplayObject* Stage::hitTest(Point local) {
    if (!visible() || !touchable()) return nullptr;
    if (!Rectangle{0, 0, width_, height_}.contains(local.x, local.y)) return nullptr;
    if (DisplayObject* hit = DisplayObjectContainer::hitTest(local)) return hit;
    // A point on the stage that no child takes hits the stage itself, so touches on empty ground
    // still have a target.
    return this;
}

Rectangle Stage::getBounds(const DisplayObject* targetSpace) const {
    // The stage's bounds are its set size, whatever its children cover.
    return getTransformationMatrix(targetSpace).transformBounds({0, 0, width_, height_});
}

}  // namespace engine
