/*
 * Turns finger movement, direct calls and timed motion into changes of position_, which the layout
 * subtracts as an offset when it places the children. onTouch() drags the content and records
 * samples; on release finishDrag() either ends the scroll or hands it to a Motion that the juggler
 * advances. Position changes go through setPositionInternal(), which lays out again and dispatches
 * "scroll". In the two-element arrays and the axis arguments, 0 is horizontal and 1 vertical.
 */
#include "kit/ScrollContainer.h"

#include <algorithm>
#include <cmath>

#include "engine/Painter.h"
#include "engine/Transitions.h"
#include "kit/TouchClaims.h"

namespace kit {

using engine::TouchPhase;

namespace {
constexpr double SAMPLE_WINDOW_MS =
    60;  // velocity from the last moments of the drag: a finger held still flicks nothing
constexpr double FRAME_MS = 1000.0 / 60;
}  // namespace

// The content in motion without a finger: coasting after a flick, or easing to a target (springing back
// from beyond an end, or an animated scroll).
class ScrollContainer::Motion : public runtime::RefCounted, public engine::Animatable {
public:
    explicit Motion(ScrollContainer& owner) : owner_(&owner) {}

    void coast(double vx, double vy) {
        coasting_ = true;
        velocity_[0] = vx, velocity_[1] = vy;
    }
    void easeTo(float x, float y, double seconds) {
        coasting_ = false;
        from_[0] = owner_->position_[0], from_[1] = owner_->position_[1];
        to_[0] = x, to_[1] = y;
        elapsed_ = 0, duration_ = seconds;
    }
    void detach() { owner_ = nullptr; }
    bool isFinished() const override { return !owner_ || done_; }

    void advanceTime(double seconds) override {
        if (!owner_ || done_) return;
        // Holds the container while the "scroll" and "scrollComplete" listeners called below run.
        Ref<ScrollContainer> keep(owner_);
        const double ms = seconds * 1000;
        if (coasting_) {
            // Raising the rate to the elapsed milliseconds makes the slowdown independent of the
            // frame rate: a frame of 1000/60 ms keeps about 0.967 of the speed, a full second
            // about 0.135.
            const double keepRate = std::pow(DECELERATION_RATE, ms);
            bool moving = false;
            for (int axis = 0; axis < 2; ++axis) {
                velocity_[axis] *= keepRate;
                // Exponential decay alone would never reach zero, so a speed under the minimum is
                // cut to it. From 1 unit per ms that takes about two seconds.
                if (std::abs(velocity_[axis]) < MINIMUM_VELOCITY) velocity_[axis] = 0;
                if (velocity_[axis] == 0) continue;
                // The limit is read again on each step because children may have changed while the
                // content coasts.
                const float max =
                    axis ? owner_->maxVerticalScrollPosition() : owner_->maxHorizontalScrollPosition();
                float next = owner_->position_[axis] + static_cast<float>(velocity_[axis] * ms);
                // With a limit of 300, a step from 295 to 311 lands on 300 and ends the motion on
                // this axis, while the other axis may coast on.
                if (next <= 0 || next >= max)
                    next = std::clamp(next, 0.0f, max), velocity_[axis] = 0;  // the end stops it
                owner_->setPositionInternal(axis, next);
                moving = moving || velocity_[axis] != 0;
            }
            if (!moving) finish();
        } else {
            elapsed_ += seconds;
            // A duration of zero or less goes to the end in one step, which also avoids dividing
            // by it.
            const float t = duration_ <= 0 ? 1.0f : static_cast<float>(std::min(1.0, elapsed_ / duration_));
            const float eased = engine::transitions::easeOut(t);
            for (int axis = 0; axis < 2; ++axis)
                owner_->setPositionInternal(axis, from_[axis] + (to_[axis] - from_[axis]) * eased);
            if (t >= 1) finish();
        }
    }

private:
    void finish() {
        // Set before the event, so that a listener asking isScrolling() no longer finds this
        // motion running.
        done_ = true;
        owner_->dispatchEventWith(SCROLL_COMPLETE);
    }

    // A plain pointer, because the container holds this motion and a Ref back would form a cycle.
    // The container must therefore call detach() before it lets go; after that advanceTime()
    // returns at once.
    ScrollContainer* owner_;
    bool coasting_ = false, done_ = false;
    double velocity_[2] = {0, 0};
    float from_[2] = {0, 0}, to_[2] = {0, 0};
    double elapsed_ = 0, duration_ = 0;
};

ScrollContainer::ScrollContainer(float width, float height) : width_(width), height_(height) {
    setClipRect(engine::Rectangle{0, 0, width, height});
    on<engine::TouchEvent>(engine::TouchEvent::TOUCH, [this](engine::TouchEvent& e) { onTouch(e); });
    // Children that come and go change the stack.
    for (const char* type : {engine::DisplayObject::ADDED, engine::DisplayObject::REMOVED})
        addEventListener(type, [this](runtime::Event& e) {
            auto* child = dynamic_cast<engine::DisplayObject*>(e.target());
            // Only an object directly under this container matters to the stack. The layout itself
            // waits for render(), which validates first.
            if (child && child->parent() == this) setRequiresRedraw();
        });
}

ScrollContainer::~ScrollContainer() {
    // Another holder may keep the motion longer than the container lives, so its back pointer is
    // cleared here.
    if (motion_) motion_->detach();
}

void ScrollContainer::dispose() {
    stopMotion();
    // The claims table is shared and outlives this container, so an entry left behind would still
    // mark that touch id as taken.
    if (touchId_ >= 0) releaseTouch(touchId_, this);
    touchId_ = -1;
    Sprite::dispose();
}

void ScrollContainer::setSize(float width, float height) {
    width_ = width, height_ = height;
    setClipRect(engine::Rectangle{0, 0, width, height});
    validate();
}

void ScrollContainer::setLayout(const VerticalLayout& layout) {
    layout_ = layout;
    validate();
}

void ScrollContainer::validate() {
    // A nested call made while the children are being placed returns here instead of starting a
    // second layout.
    if (laying_) return;
    laying_ = true;
    // The offset moves the children but not the returned size: at vertical position 30 with top
    // padding 5 the first child starts at -25, and content_ stays the same.
    content_ = applyVerticalLayout(*this, layout_, position_[0], position_[1]);
    laying_ = false;
}

float ScrollContainer::maxHorizontalScrollPosition() {
    validate();
    return std::max(0.0f, content_.width - width_);
}

float ScrollContainer::maxVerticalScrollPosition() {
    validate();
    // Content 500 high in a view of 200 gives 300; content that fits gives 0.
    return std::max(0.0f, content_.height - height_);
}

bool ScrollContainer::canScroll(int axis) {
    const ScrollPolicy p = policy_[axis];
    if (p == ScrollPolicy::Off) return false;
    // On allows dragging even when the content fits; with a limit of 0, elastic edges then let it
    // give and spring back.
    if (p == ScrollPolicy::On) return true;
    return (axis ? maxVerticalScrollPosition() : maxHorizontalScrollPosition()) > 0;
}

// Does not clamp, since an elastic drag and the spring back need positions outside 0..max; callers
// limit the value themselves. An unchanged value causes neither a layout nor an event.
void ScrollContainer::setPositionInternal(int axis, float v) {
    if (position_[axis] == v) return;
    position_[axis] = v;
    validate();
    dispatchEventWith(SCROLL);
}

void ScrollContainer::setHorizontalScrollPosition(float v) {
    // A motion left running would overwrite the new position on its next step.
    stopMotion();
    setPositionInternal(0, std::clamp(v, 0.0f, maxHorizontalScrollPosition()));
}

void ScrollContainer::setVerticalScrollPosition(float v) {
    stopMotion();
    setPositionInternal(1, std::clamp(v, 0.0f, maxVerticalScrollPosition()));
}

void ScrollContainer::scrollToPosition(float horizontal, float vertical, double seconds) {
    horizontal = std::clamp(horizontal, 0.0f, maxHorizontalScrollPosition());
    vertical = std::clamp(vertical, 0.0f, maxVerticalScrollPosition());
    stopMotion();
    if (seconds <= 0) {
        // Each axis that changes dispatches its own "scroll", so a jump along both gives two.
        setPositionInternal(0, horizontal);
        setPositionInternal(1, vertical);
        return;
    }
    motion_ = runtime::make<Motion>(*this);
    motion_->easeTo(horizontal, vertical, seconds);
    engine::juggler().add(motion_);
}

bool ScrollContainer::isScrolling() const {
    return dragging_ || (motion_ && !motion_->isFinished());
}

// Stopping this way dispatches no "scrollComplete"; that comes from Motion::finish() or from
// finishDrag().
void ScrollContainer::stopMotion() {
    if (!motion_) return;
    motion_->detach();
    engine::juggler().remove(motion_.get());
    motion_.reset();
}

void ScrollContainer::onTouch(engine::TouchEvent& event) {
    if (touchId_ < 0) {
        const engine::Touch* t = event.getTouch(this, TouchPhase::Began);
        if (!t) return;
        // A finger landing on moving content stops it, and that touch is for scrolling, not for tapping.
        const bool wasMoving = motion_ && !motion_->isFinished();
        stopMotion();
        touchId_ = t->id;
        dragging_ = false;
        touchStart_ = t->getLocation(this);
        // Drag positions are computed from this start and not added up move by move, so the
        // resistance past an end does not accumulate.
        scrollStart_[0] = position_[0], scrollStart_[1] = position_[1];
        // The first sample is there from the start, so front() and back() are valid at release.
        samples_.assign(1, {t->timestamp, position_[0], position_[1]});
        // The drag begins without waiting for the minimum distance, and the claim keeps a button
        // under the finger from triggering.
        if (wasMoving) claimTouch(touchId_, this), dragging_ = true;
        return;
    }
    const engine::Touch* t = event.getTouch(this, std::nullopt, touchId_);
    if (!t || (t->phase != TouchPhase::Moved && t->phase != TouchPhase::Ended)) return;
    Ref<ScrollContainer> keep(this);
    const engine::Point p = t->getLocation(this);
    // Start minus current: a finger moving up from 200 to 170 gives 30, which raises the scroll
    // position and moves the content up with it.
    const float delta[2] = {touchStart_.x - p.x, touchStart_.y - p.y};
    const bool axes[2] = {canScroll(0), canScroll(1)};
    // A finger claimed by another owner, such as a nested scroll container, does not start a drag
    // here.
    if (!dragging_ && !isTouchClaimedByOther(touchId_, this)) {
        float distance = 0;
        // Only axes that can scroll count: with vertical scrolling alone, 15 sideways and 4 down
        // is a distance of 4, so it stays a possible tap.
        for (int axis = 0; axis < 2; ++axis)
            if (axes[axis]) distance = std::max(distance, std::abs(delta[axis]));
        if (distance >= MINIMUM_DRAG_DISTANCE) {
            dragging_ = true;
            claimTouch(touchId_, this);
            dispatchEventWith(SCROLL_START);
        }
    }
    if (dragging_) {
        for (int axis = 0; axis < 2; ++axis) {
            if (!axes[axis]) continue;
            const float max = axis ? maxVerticalScrollPosition() : maxHorizontalScrollPosition();
            float v = scrollStart_[axis] + delta[axis];
            // Past an end the content follows the finger at a third of its pace, or not at all.
            if (v < 0) v = elastic_ ? v / 3 : 0;
            // With a limit of 300, a finger asking for 330 gets 310 with elastic edges and 300
            // without.
            if (v > max) v = elastic_ ? max + (v - max) / 3 : max;
            setPositionInternal(axis, v);
        }
        // Samples record the scroll position after the limits, not the finger, so the release
        // speed is that of the content.
        samples_.push_back({t->timestamp, position_[0], position_[1]});
        // Old samples are dropped from the front, but two always stay, so a long pause between
        // moves lowers the speed instead of leaving nothing to measure.
        while (samples_.size() > 2 && samples_.back().time - samples_.front().time > SAMPLE_WINDOW_MS)
            samples_.erase(samples_.begin());
    }
    if (t->phase == TouchPhase::Ended) {
        releaseTouch(touchId_, this);
        touchId_ = -1;
        if (!dragging_) return;
        dragging_ = false;
        const Sample& a = samples_.front();
        const Sample& b = samples_.back();
        // Touch times may be equal within one frame; a frame's length stands in then.
        const double dt = std::max(b.time - a.time, FRAME_MS);
        // Units per millisecond, signed like the scroll position: from 100 to 160 within 40 ms is
        // 1.5.
        finishDrag((b.x - a.x) / dt, (b.y - a.y) / dt);
    }
}

// Decides what follows a drag: spring back if either axis lies past an end, coast if the release
// was fast enough, otherwise finish at once.
void ScrollContainer::finishDrag(double velocityX, double velocityY) {
    const float maxes[2] = {maxHorizontalScrollPosition(), maxVerticalScrollPosition()};
    float target[2] = {position_[0], position_[1]};
    bool beyond = false;
    for (int axis = 0; axis < 2; ++axis) {
        const float clamped = std::clamp(position_[axis], 0.0f, maxes[axis]);
        // One axis past its end is enough to choose the spring; the other axis then eases to where
        // it already is, and its release speed is dropped.
        beyond = beyond || clamped != position_[axis];
        target[axis] = clamped;
    }
    motion_ = runtime::make<Motion>(*this);
    if (beyond)
        motion_->easeTo(target[0], target[1], SPRING_SECONDS);
    else if (std::abs(velocityX) >= MINIMUM_VELOCITY || std::abs(velocityY) >= MINIMUM_VELOCITY)
        motion_->coast(canScroll(0) ? velocityX : 0, canScroll(1) ? velocityY : 0);
    else {
        // The content is already at rest, so no motion is kept and completion is reported here.
        motion_.reset();
        dispatchEventWith(SCROLL_COMPLETE);
        return;
    }
    engine::juggler().add(motion_);
}

engine::Rectangle ScrollContainer::getBounds(const engine::DisplayObject* targetSpace) const {
    // Only the view counts, because content outside it is clipped.
    return getTransformationMatrix(targetSpace).transformBounds({0, 0, width_, height_});
}

engine::DisplayObject* ScrollContainer::hitTest(engine::Point local) {
    if (!visible() || !touchable()) return nullptr;
    if (!engine::Rectangle{0, 0, width_, height_}.contains(local.x, local.y)) return nullptr;
    // Children must be at their current places before they are tested.
    validate();
    if (engine::DisplayObject* hit = DisplayObjectContainer::hitTest(local)) return hit;
    return this;
}

void ScrollContainer::render(engine::Painter& painter) {
    validate();
    Sprite::render(painter);
}

}  // namespace kit
