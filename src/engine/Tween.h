// A tween moves numeric properties of a target from their values at its start to end values over a time,
// shaped by a transition, with a delay, repeats (optionally reversed) and callbacks. It runs on a juggler and
// goes with its target: once a display-object target is disposed the tween finishes without further calls.
// UI thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Juggler.h"
#include "engine/Transitions.h"

namespace engine {

/// How a tween reads and writes one numeric property.
struct PropertyAccess {
    std::function<float()> get;
    std::function<void(float)> set;
};

/// Objects other than display objects that offer named properties to tweens (a filter's block size).
class TweenTarget {
public:
    virtual ~TweenTarget() = default;
    /// The accessors of a property, or nothing for a name it does not have.
    virtual std::optional<PropertyAccess> tweenProperty(const std::string& name) = 0;
};

class Tween : public runtime::RefCounted, public Animatable {
public:
    /// A tween of `target` over `seconds` (0 completes at the first advance). Throws std::invalid_argument
    /// for a negative time.
    Tween(Ref<runtime::RefCounted> target, double seconds, Transition transition = transitions::linear);

    /// Animates a named property to `end`: a display object's x, y, scaleX, scaleY, scale, alpha, rotation
    /// (radians), pivotX, pivotY, width, height, or a TweenTarget's own. Throws std::invalid_argument for a
    /// name the target does not have.
    Tween& animate(const std::string& property, float end);
    /// Animates through accessors of any value; `key` names it for replacement checks.
    Tween& animate(PropertyAccess access, float end, std::string key = {});
    Tween& moveTo(float x, float y) { return animate("x", x).animate("y", y); }
    Tween& scaleTo(float s) { return animate("scaleX", s).animate("scaleY", s); }
    Tween& fadeTo(float alpha) { return animate("alpha", alpha); }

    Tween& setDelay(double seconds);
    /// How many times it runs (0: forever); 1 by default.
    Tween& setRepeatCount(int n);
    Tween& setRepeatDelay(double seconds);
    /// Every second run goes backwards.
    Tween& setReverse(bool on);
    Tween& setTransition(Transition t);
    Tween& onStart(std::function<void()> f);
    Tween& onUpdate(std::function<void()> f);
    Tween& onRepeat(std::function<void()> f);
    /// Called after the last run; the tween has already left its juggler then, so the callback may add it
    /// (or another tween of the same properties) again.
    Tween& onComplete(std::function<void()> f);

    runtime::RefCounted* target() const { return target_.get(); }
    /// Whether it animates a property of that name.
    bool animates(const std::string& property) const;
    std::vector<std::string> properties() const;
    double totalTime() const { return totalTime_; }
    /// Negative during the delay.
    double currentTime() const { return currentTime_; }
    /// The linear progress 0..1 of the current run.
    float progress() const;
    bool isComplete() const { return complete_; }

    void advanceTime(double seconds) override;
    bool isFinished() const override;

private:
    struct Property {
        std::string key;
        PropertyAccess access;
        float start = 0, end = 0;
    };
    bool targetGone() const;

    Ref<runtime::RefCounted> target_;
    double totalTime_, currentTime_ = 0, delay_ = 0, repeatDelay_ = 0;
    int repeatCount_ = 1, currentRun_ = -1;
    bool reverse_ = false, complete_ = false;
    Transition transition_;
    std::vector<Property> properties_;
    std::function<void()> onStart_, onUpdate_, onRepeat_, onComplete_;
};

/// The accessors of a display object's property by name, or nothing.
std::optional<PropertyAccess> displayProperty(class DisplayObject& object, const std::string& name);

}  // namespace engine
