/*
 * Easing curves for progress t from 0 to 1, each starting at 0 and ending at 1, with a lookup by
 * name. Input is not clamped.
 */
#include "engine/Transitions.h"

#include <map>

namespace engine::transitions {

float linear(float t) {
    return t;
}
float easeIn(float t) {
    return t * t;
}
float easeOut(float t) {
    return -t * (t - 2);
}
// Two parabolas that meet at t = 0.5, where both give 0.5.
float easeInOut(float t) {
    return t < 0.5f ? 2 * t * t : -2 * t * t + 4 * t - 1;
}
float easeInBack(float t) {
    constexpr float s = BACK_OVERSHOOT;
    return t * t * ((s + 1) * t - s);
}
float easeOutBack(float t) {
    constexpr float s = BACK_OVERSHOOT;
    const float u = t - 1;
    return u * u * ((s + 1) * u + s) + 1;
}

// The name must match exactly, including case; an unknown one gives null, so check before calling.
Transition byName(const std::string& name) {
    static const std::map<std::string, Transition> table = {
        {"linear", linear},       {"easeIn", easeIn},         {"easeOut", easeOut},
        {"easeInOut", easeInOut}, {"easeInBack", easeInBack}, {"easeOutBack", easeOutBack}};
    const auto it = table.find(name);
    return it == table.end() ? nullptr : it->second;
}

}  // namespace engine::transitions
