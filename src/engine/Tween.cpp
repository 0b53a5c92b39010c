/*
 * Turns elapsed time into property values. Each named property is resolved to a getter and setter
 * when it is added, and advanceTime then moves a single clock: below zero the tween waits, from
 * there to the total time it runs, and at the end it either drops back for another run or
 * completes and leaves the juggler. Start values are read when the first run begins, not when the
 * tween is built.
 */
#include "engine/Tween.h"

#include <algorithm>
#include <stdexcept>

#include "engine/DisplayObject.h"

namespace engine {

// The accessors hold a plain pointer and do not own the object, so whoever keeps them must keep it
// alive; a tween does so through its target reference. "scale" reads scaleX alone but writes
// through setScale.
std::optional<PropertyAccess> displayProperty(DisplayObject& o, const std::string& name) {
    DisplayObject* p = &o;
    using Get = float (DisplayObject::*)() const;
    using Set = void (DisplayObject::*)(float);
    struct Entry {
        const char* name;
        Get get;
        Set set;
    };
    static const Entry table[] = {
        {"x", &DisplayObject::x, &DisplayObject::setX},
        {"y", &DisplayObject::y, &DisplayObject::setY},
        {"scaleX", &DisplayObject::scaleX, &DisplayObject::setScaleX},
        {"scaleY", &DisplayObject::scaleY, &DisplayObject::setScaleY},
        {"scale", &DisplayObject::scaleX, &DisplayObject::setScale},
        {"alpha", &DisplayObject::alpha, &DisplayObject::setAlpha},
        {"rotation", &DisplayObject::rotation, &DisplayObject::setRotation},
        {"pivotX", &DisplayObject::pivotX, &DisplayObject::setPivotX},
        {"pivotY", &DisplayObject::pivotY, &DisplayObject::setPivotY},
        {"width", &DisplayObject::width, &DisplayObject::setWidth},
        {"height", &DisplayObject::height, &DisplayObject::setHeight},
    };
    for (const auto& e : table)
        if (name == e.name)
            return PropertyAccess{[p, g = e.get] { return (p->*g)(); },
                                  [p, s = e.set](float v) { (p->*s)(v); }};
    return std::nullopt;
}

Tween::Tween(Ref<runtime::RefCounted> target, double seconds, Transition transition)
    : target_(std::move(target)),
      totalTime_(seconds),
      transition_(transition ? transition : transitions::linear) {
    if (seconds < 0) throw std::invalid_argument("Tween: negative time");
}

Tween& Tween::animate(const std::string& property, float end) {
    std::optional<PropertyAccess> access;
    // The display object's table is asked first, so a target that is also a TweenTarget can add
    // names but not override the built-in ones. A null target fails both casts and ends in the
    // throw.
    if (auto* d = dynamic_cast<DisplayObject*>(target_.get())) access = displayProperty(*d, property);
    if (!access)
        if (auto* t = dynamic_cast<TweenTarget*>(target_.get())) access = t->tweenProperty(property);
    if (!access) throw std::invalid_argument("Tween: the target has no property \"" + property + "\"");
    return animate(std::move(*access), end, property);
}

Tween& Tween::animate(PropertyAccess access, float end, std::string key) {
    if (!access.get || !access.set) throw std::invalid_argument("Tween: incomplete property accessors");
    // A key already present gets the new accessors and end but keeps its recorded start. Empty
    // keys never match, so unnamed properties add up.
    for (auto& p : properties_)
        if (!key.empty() && p.key == key) {
            p.access = std::move(access);
            p.end = end;
            return *this;
        }
    properties_.push_back({std::move(key), std::move(access), 0, end});
    return *this;
}

Tween& Tween::setDelay(double seconds) {
    // The delay is time before zero: a tween that has not started yet moves its start along.
    if (currentRun_ < 0 && currentTime_ <= 0) currentTime_ = -seconds;
    delay_ = seconds;
    return *this;
}
Tween& Tween::setRepeatCount(int n) {
    repeatCount_ = n;
    return *this;
}
Tween& Tween::setRepeatDelay(double seconds) {
    repeatDelay_ = seconds;
    return *this;
}
Tween& Tween::setReverse(bool on) {
    reverse_ = on;
    return *this;
}
Tween& Tween::setTransition(Transition t) {
    transition_ = t ? t : transitions::linear;
    return *this;
}
Tween& Tween::onStart(std::function<void()> f) {
    onStart_ = std::move(f);
    return *this;
}
Tween& Tween::onUpdate(std::function<void()> f) {
    onUpdate_ = std::move(f);
    return *this;
}
Tween& Tween::onRepeat(std::function<void()> f) {
    onRepeat_ = std::move(f);
    return *this;
}
Tween& Tween::onComplete(std::function<void()> f) {
    onComplete_ = std::move(f);
    return *this;
}

bool Tween::animates(const std::string& property) const {
    for (auto& p : properties_)
        if (p.key == property) return true;
    return false;
}

std::vector<std::string> Tween::properties() const {
    std::vector<std::string> out;
    for (auto& p : properties_) out.push_back(p.key);
    return out;
}

float Tween::progress() const {
    // A zero-length tween has no fraction to compute: it counts as 0 until its first run and as 1
    // from then on.
    if (totalTime_ <= 0) return currentRun_ >= 0 ? 1.0f : 0.0f;
    return static_cast<float>(std::clamp(currentTime_ / totalTime_, 0.0, 1.0));
}

bool Tween::targetGone() const {
    auto* d = dynamic_cast<const DisplayObject*>(target_.get());
    return d && d->isDisposed();
}

bool Tween::isFinished() const {
    return complete_ || targetGone();
}

void Tween::advanceTime(double seconds) {
    if (complete_ || seconds < 0 || targetGone()) return;
    // Time beyond the end of this run is carried into the next. With a total of 1, a clock at 0.9
    // and a step of 0.3, rest is 0.1 and carry 0.2; after a repeat delay of 0.1 the next run
    // stands at 0.1.
    const double rest = totalTime_ - currentTime_;
    const double carry = seconds > rest ? seconds - rest : 0;
    currentTime_ = currentTime_ + seconds;
    if (currentTime_ >= totalTime_ - TIME_EPSILON) currentTime_ = totalTime_;
    if (currentTime_ < 0 || (currentTime_ == 0 && totalTime_ > 0)) return;  // still in the delay

    if (currentRun_ < 0) {
        currentRun_ = 0;
        // Later runs reuse these starts, so a repeat begins from the same values, not from where
        // the last run ended.
        for (auto& p : properties_) p.start = p.access.get();
        if (onStart_) onStart_();
        // The start callback may have disposed the target, which must not be written to then.
        if (targetGone()) return;
    }

    const float linear = totalTime_ <= 0 ? 1.0f : static_cast<float>(currentTime_ / totalTime_);
    // Runs count from 0, so the odd ones are reversed: at linear 0.25 the curve is asked for 0.75.
    const bool backwards = reverse_ && currentRun_ % 2 == 1;
    const float eased = transition_(backwards ? 1 - linear : linear);
    for (auto& p : properties_) p.access.set(p.start + (p.end - p.start) * eased);
    if (onUpdate_) onUpdate_();

    if (currentTime_ >= totalTime_ && !complete_) {
        if (repeatCount_ == 0 || repeatCount_ > 1) {
            // The count falls to 1 and stays there for the last run: 3 becomes 2, then 1, then the
            // tween completes. 0 is never decremented and so repeats forever.
            if (repeatCount_ > 1) --repeatCount_;
            ++currentRun_;
            currentTime_ = -repeatDelay_;
            if (onRepeat_) onRepeat_();
            // A zero-length tween repeating forever would spin: further runs wait for the next advance.
            if (carry > 0 && totalTime_ + repeatDelay_ > 0) advanceTime(carry);
        } else {
            complete_ = true;
            Ref<Tween> self(this);  // the juggler lets go below; the callback may still touch the tween
            juggler().remove(this);
            if (onComplete_) onComplete_();
        }
    }
}

}  // namespace engine
