/*
 * Keeps each display object's position, scale, rotation and look, and turns them into matrices,
 * hit tests and redraw requests. A transform setter that changes a value marks the cached matrix
 * dirty and reports the change upward; transformationMatrix rebuilds the matrix on the next read.
 * Conversions between spaces chain these matrices along the parent pointers up to the root. Redraw
 * requests climb the same pointers, marking filters on the way as stale, and reach the stage when
 * the root is one.
 */
#include "engine/DisplayObject.h"

#include <numbers>
#include <vector>

#include "engine/DisplayObjectContainer.h"
#include "engine/Stage.h"
#include "engine/filters/FragmentFilter.h"

namespace engine {

DisplayObject::DisplayObject() = default;

DisplayObject::~DisplayObject() {
    // The filter is held by a shared reference and can outlive this object, so it is told to
    // forget the plain pointer here.
    if (filter_) filter_->forget(this);
}

void DisplayObject::touchTransform() {
    matrixDirty_ = true;
    // Moving an object changes its parent's picture, not its own: its own filter keeps its cache.
    if (parent_)
        parent_->setRequiresRedraw();
    else
        setRequiresRedraw();
}

void DisplayObject::setX(float v) {
    if (x_ != v) x_ = v, touchTransform();
}
void DisplayObject::setY(float v) {
    if (y_ != v) y_ = v, touchTransform();
}
void DisplayObject::setPosition(float x, float y) {
    setX(x);
    setY(y);
}
void DisplayObject::setPivotX(float v) {
    if (pivotX_ != v) pivotX_ = v, touchTransform();
}
void DisplayObject::setPivotY(float v) {
    if (pivotY_ != v) pivotY_ = v, touchTransform();
}
void DisplayObject::setPivot(float x, float y) {
    setPivotX(x);
    setPivotY(y);
}
void DisplayObject::setScaleX(float v) {
    if (scaleX_ != v) scaleX_ = v, touchTransform();
}
void DisplayObject::setScaleY(float v) {
    if (scaleY_ != v) scaleY_ = v, touchTransform();
}
void DisplayObject::setScale(float v) {
    setScaleX(v);
    setScaleY(v);
}
void DisplayObject::setRotation(float radians) {
    // Full turns are added or taken off until the angle is in range: 4 becomes 4 - 6.283 = -2.283.
    // The comparison below then works on the wrapped value, the form rotation_ holds.
    constexpr float pi = std::numbers::pi_v<float>;
    while (radians < -pi) radians += 2 * pi;
    while (radians > pi) radians -= 2 * pi;
    if (rotation_ != radians) rotation_ = radians, touchTransform();
}
void DisplayObject::setAlpha(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    // Unlike a move, this makes the object's own filter stale too, while the matrix stays valid.
    if (alpha_ != v) alpha_ = v, setRequiresRedraw();
}
void DisplayObject::setVisible(bool v) {
    if (visible_ != v) visible_ = v, setRequiresRedraw();
}
void DisplayObject::setTouchable(bool v) {
    // Touchability changes hit testing, not the picture, so no redraw is asked for.
    touchable_ = v;
}
void DisplayObject::setBlendMode(BlendMode m) {
    if (blendMode_ != m) blendMode_ = m, setRequiresRedraw();
}

float DisplayObject::width() const {
    return getBounds(parent_).width;
}
float DisplayObject::height() const {
    return getBounds(parent_).height;
}

void DisplayObject::setWidth(float w) {
    // With a zero scale the size says nothing about the content: measure at scale 1 first.
    if (scaleX_ == 0) setScaleX(1);
    const float current = width();
    // Scales in proportion: at scale 2 and width 100, asking for 50 gives 2 * 50 / 100 = 1. With a
    // measured width of 0 there is nothing to scale from, and the division is skipped.
    if (current != 0) setScaleX(scaleX_ * w / current);
}

void DisplayObject::setHeight(float h) {
    if (scaleY_ == 0) setScaleY(1);
    const float current = height();
    if (current != 0) setScaleY(scaleY_ * h / current);
}

const Matrix& DisplayObject::transformationMatrix() const {
    if (matrixDirty_) {
        matrixDirty_ = false;
        // The order matters: pivot to the origin, scale, rotate, then move, so that the pivot
        // lands on (x, y). With pivotX 10, scaleX 2, x 100 and no rotation, local 10 goes to 100
        // and local 15 to 110.
        Matrix m = Matrix::translation(-pivotX_, -pivotY_).concat(Matrix::scaling(scaleX_, scaleY_));
        if (rotation_ != 0) m = m.concat(Matrix::rotation(rotation_));
        matrix_ = m.concat(Matrix::translation(x_, y_));
    }
    return matrix_;
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* targetSpace) const {
    if (targetSpace == this) return {};
    if (targetSpace == parent_ && parent_) return transformationMatrix();
    Matrix toRoot;
    // The object's own transform applies first, then each ancestor's, the root's included.
    for (const DisplayObject* o = this; o; o = o->parent_) toRoot = toRoot.concat(o->transformationMatrix());
    if (!targetSpace) return toRoot;
    Matrix targetToRoot;
    for (const DisplayObject* o = targetSpace; o; o = o->parent_)
        targetToRoot = targetToRoot.concat(o->transformationMatrix());
    // Goes up to the root and back down into the target, which is only meaningful when both
    // objects share one root.
    return toRoot.concat(targetToRoot.inverted());
}

DisplayObject* DisplayObject::hitTest(Point local) {
    if (!visible_ || !touchable_) return nullptr;
    return hitsOwnBounds(local) ? this : nullptr;
}

bool DisplayObject::hitsOwnBounds(Point local) const {
    return getBounds(this).contains(local.x, local.y);
}

Point DisplayObject::localToGlobal(Point local) const {
    return getTransformationMatrix(nullptr).transform(local);
}

Point DisplayObject::globalToLocal(Point global) const {
    return getTransformationMatrix(nullptr).inverted().transform(global);
}

DisplayObject* DisplayObject::root() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return const_cast<DisplayObject*>(o);
}

Stage* DisplayObject::stage() const {
    return root()->asStage();
}

bool DisplayObject::isEffectivelyVisible() const {
    for (const DisplayObject* o = this; o; o = o->parent_)
        if (!o->visible_) return false;
    return true;
}

void DisplayObject::removeFromParent(bool dispose) {
    // The reference removeChild returns is dropped here, so the object may be gone afterwards
    // unless the caller holds one.
    if (parent_)
        parent_->removeChild(this, dispose);
    else if (dispose)
        this->dispose();
}

void DisplayObject::dispose() {
    // The parent pointer is left alone: a disposed object stays on the display list until it is
    // removed.
    disposed_ = true;
    if (filter_) filter_->clearCache();
    removeEventListeners();
}

void DisplayObject::setRequiresRedraw() const {
    const DisplayObject* o = this;
    for (;; o = o->parent_) {
        if (o->filter_) o->filter_->invalidate();
        if (!o->parent_) break;
    }
    // The loop leaves o at the root. For a tree that is not on a stage asStage gives null, and
    // only the filters have been told.
    if (auto* s = const_cast<DisplayObject*>(o)->asStage()) s->markRedraw();
}

FragmentFilter* DisplayObject::filter() const {
    return filter_.get();
}

void DisplayObject::setFilter(Ref<FragmentFilter> filter) {
    if (filter == filter_) return;
    if (filter_) {
        filter_->forget(this);
        filter_->clearCache();
    }
    filter_ = std::move(filter);
    if (filter_) filter_->invalidate();
    setRequiresRedraw();
}

void DisplayObject::renderFiltered(Painter& painter) {
    if (filter_)
        filter_->render(*this, painter);
    else
        render(painter);
}

runtime::EventDispatcher* DisplayObject::bubbleParent() const {
    return parent_;
}

}  // namespace engine
