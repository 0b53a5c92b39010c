// The viewport's window arithmetic and the forwarding of child operations to the content.
#include "dressup/viewports/SimpleViewport.h"

#include "dressup/viewports/Scrollbar.h"

namespace dressup {

using engine::DisplayObject;
using runtime::Ref;

SimpleViewport::SimpleViewport() : content_(runtime::make<engine::Sprite>()) {
    // The qualified call puts the content into the viewport itself; this class's own addChild()
    // would forward to the content.
    Sprite::addChild(content_);
    setX(LEFT_WIDENING);
}

SimpleViewport::~SimpleViewport() {
    // The scrollbar keeps a plain pointer to this viewport, which must be cleared before the
    // viewport goes.
    if (scrollBar_) scrollBar_->accept(nullptr);
}

void SimpleViewport::setViewport(const engine::Rectangle& r) {
    // The right edge stays put: x 10 and width 200 become x -390 and width 600, both ending at
    // 210.
    setClipRect(engine::Rectangle{r.x - LEFT_WIDENING, r.y, r.width + LEFT_WIDENING, r.height});
}

engine::Rectangle SimpleViewport::window() const {
    return clipRect().value_or(engine::Rectangle{});
}

void SimpleViewport::setScrollBar(Ref<Scrollbar> scrollBar) {
    // The old scrollbar must forget this viewport, or it would go on reading and moving it.
    if (scrollBar_ && scrollBar_ != scrollBar) scrollBar_->accept(nullptr);
    scrollBar_ = std::move(scrollBar);
    if (scrollBar_) scrollBar_->accept(this);
}

void SimpleViewport::scrollBarUpdate() {
    if (scrollBar_) scrollBar_->update();
}

int SimpleViewport::numChildren() const {
    return content_->numChildren();
}

DisplayObject* SimpleViewport::addChild(Ref<DisplayObject> child) {
    DisplayObject* added = content_->addChild(std::move(child));
    // The content's height may have changed, and the thumb's size and place depend on it.
    scrollBarUpdate();
    return added;
}

DisplayObject* SimpleViewport::addChildAt(Ref<DisplayObject> child, int index) {
    DisplayObject* added = content_->addChildAt(std::move(child), index);
    scrollBarUpdate();
    return added;
}

DisplayObject* SimpleViewport::getChildAt(int index) const {
    return content_->getChildAt(index);
}

Ref<DisplayObject> SimpleViewport::removeChild(DisplayObject* child, bool dispose) {
    Ref<DisplayObject> removed = content_->removeChild(child, dispose);
    scrollBarUpdate();
    return removed;
}

Ref<DisplayObject> SimpleViewport::removeChildAt(int index, bool dispose) {
    Ref<DisplayObject> removed = content_->removeChildAt(index, dispose);
    scrollBarUpdate();
    return removed;
}

// Reordering leaves the content's height as it is, so the scrollbar needs no update.
void SimpleViewport::setChildIndex(DisplayObject* child, int index) {
    content_->setChildIndex(child, index);
}

DisplayObject* SimpleViewport::getChildByName(const std::string& name) const {
    return content_->getChildByName(name);
}

int SimpleViewport::getChildIndex(const DisplayObject* child) const {
    return content_->getChildIndex(child);
}

float SimpleViewport::getContentHeight() const {
    return content_->height();
}

float SimpleViewport::getViewportHeight() const {
    return window().height;
}

float SimpleViewport::getContentY() const {
    return scrollTop_;
}

// Content of 1000 in a window of 400 has a range of 600, so y 700 gives 600 and y -5 gives 0.
// Content that fits always gives 0. Callers get the clamped top, not the one they asked for.
float SimpleViewport::update(int y, bool silent) {
    const float range = getContentHeight() - getViewportHeight();
    float top = static_cast<float>(y);
    if (range <= 0 || top <= 0)
        top = 0;
    else if (top > range)
        top = range;
    // The window stays where the column is; the content moves up under it.
    scrollTop_ = top;
    content_->setY(-top);
    // Silent callers skip this: a thumb drag has placed the thumb already.
    if (!silent) scrollBarUpdate();
    return top;
}

// Resetting the reference after the detach leaves the destructor nothing to do, so the scrollbar
// is told once.
void SimpleViewport::dispose() {
    if (scrollBar_) scrollBar_->accept(nullptr);
    scrollBar_.reset();
    Sprite::dispose();
}

}  // namespace dressup
