// Easing curves for tweens: a transition maps the linear progress 0..1 of a tween to the eased progress
// (which may leave 0..1 on the way, as the back curves do, but is 0 at 0 and 1 at 1).
#pragma once

#include <string>

namespace engine {

using Transition = float (*)(float);

namespace transitions {

/// The overshoot of the back curves.
inline constexpr float BACK_OVERSHOOT = 1.70158f;

float linear(float t);
/// Quadratic ease-in, ease-out (the tween engine's default) and both.
float easeIn(float t);
float easeOut(float t);
float easeInOut(float t);
/// Backs off below 0 before it starts.
float easeInBack(float t);
/// Overshoots beyond 1 and settles.
float easeOutBack(float t);

/// A transition by its name ("linear", "easeIn", "easeOut", "easeInOut", "easeInBack", "easeOutBack"), or
/// null for an unknown name.
Transition byName(const std::string& name);

}  // namespace transitions
}  // namespace engine
