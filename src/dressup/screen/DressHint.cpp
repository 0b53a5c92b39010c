/*
 * Runs a repeating hint in which a hand carries a picture from one point to another. start puts
 * the object on the juggler, whose advanceTime calls drive a single clock; that clock is negative
 * during the delay and wraps at the end of a cycle. As a showing begins, beginShowing asks the
 * path finder for a fresh path, and place derives position and opacity from the clock alone. A
 * separate flag in the local store records that the hint is no longer needed.
 */
#include "dressup/screen/DressHint.h"

#include <algorithm>
#include <cmath>

#include "runtime/SharedObject.h"

namespace dressup {

namespace {

// Slow at both ends, with the halves meeting at 0.5: 0.25 gives 0.125 and 0.75 gives 0.875.
double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

}  // namespace

bool DressHint::isNeeded() {
    return !runtime::SharedObject::getLocal(STORE)->getBool(DRESSED);
}

void DressHint::markDone() {
    Ref<runtime::SharedObject> store = runtime::SharedObject::getLocal(STORE);
    if (store->getBool(DRESSED)) return;
    store->set(DRESSED, true);
    store->flush();
}

DressHint::DressHint(Ref<engine::DisplayObject> hand, engine::DisplayObjectContainer& layer,
                     PathFinder findPath)
    : hand_(std::move(hand)), layer_(layer), findPath_(std::move(findPath)) {
    hand_->setTouchable(false);
    hand_->setVisible(false);
}

DressHint::~DressHint() {
    engine::juggler().remove(this);
}

void DressHint::start(double delaySeconds) {
    time_ = -std::max(0.0, delaySeconds);
    // A second start while running resets the clock but does not add the object to the juggler
    // again.
    if (!running_) engine::juggler().add(Ref<DressHint>(this));
    running_ = true;
    if (time_ >= 0) beginShowing();
    place();
}

void DressHint::stop() {
    if (!running_) return;
    running_ = false;
    engine::juggler().remove(this);
    hand_->setVisible(false);
    if (path_ && path_->item) path_->item->removeFromParent();
    path_.reset();
}

void DressHint::beginShowing() {
    if (path_ && path_->item) path_->item->removeFromParent();
    path_ = findPath_ ? findPath_() : std::nullopt;
    if (!path_) return;
    if (path_->item) {
        path_->item->setTouchable(false);
        layer_.addChild(path_->item);
    }
    // The hand above everything it points at.
    layer_.addChild(hand_);
}

void DressHint::advanceTime(double seconds) {
    if (!running_) return;
    const double before = time_;
    time_ += seconds;
    if (time_ >= CYCLE) time_ = std::fmod(time_, CYCLE);
    // A new showing begins when the delay runs out or when the clock has wrapped: 2.59 + 0.03
    // becomes 0.02, which is less than before.
    if ((before < 0 && time_ >= 0) || time_ < before) beginShowing();
    // Nothing to show yet (a dialog over the screen, no icons): look again each frame, from the start.
    if (time_ >= 0 && !path_) {
        time_ = 0;
        beginShowing();
    }
    place();
}

void DressHint::place() {
    const double t = time_;
    if (t < 0 || !path_) {
        hand_->setVisible(false);
        return;
    }
    // At 0.85 s the way is (0.85 - 0.3) / 1.1 = 0.5 done, so the hand is halfway. From FADE_END to
    // the end of the cycle alpha is clamped to 0, which makes the pause.
    const double along = t < FADE_IN ? 0 : t < MOVE_END ? easeInOut((t - FADE_IN) / (MOVE_END - FADE_IN)) : 1;
    float alpha = 1;
    if (t < FADE_IN)
        alpha = static_cast<float>(t / FADE_IN);
    else if (t >= PRESS_END)
        alpha = static_cast<float>(std::max(0.0, 1 - (t - PRESS_END) / (FADE_END - PRESS_END)));
    const engine::Point from = path_->from, to = path_->to;
    const float x = from.x + (to.x - from.x) * static_cast<float>(along);
    const float y = from.y + (to.y - from.y) * static_cast<float>(along);
    // A press: the hand dips a little at the end of the way.
    const float press = t >= MOVE_END && t < PRESS_END ? 4.f : 0.f;
    hand_->setVisible(alpha > 0);
    hand_->setAlpha(alpha);
    hand_->setPosition(x - TIP_X, y - TIP_Y + press);
    if (Ref<engine::DisplayObject> item = path_->item) {
        item->setVisible(alpha > 0);
        item->setAlpha(alpha * 0.85f);
        item->setPosition(x - item->width() / 2, y - item->height() / 2);
    }
}

}  // namespace dressup
