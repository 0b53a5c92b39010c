// The game's tween engine: a thin front on the engine's juggler. `to` tweens properties of a target from
// their current values, eased by quadratic ease-out unless told otherwise; by default it first takes off
// every running tween of the same target that animates one of the same properties, so a new tween replaces
// the old one instead of fighting it. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Tween.h"

namespace engine {

struct TweenOptions {
    Transition ease = transitions::easeOut;
    double delay = 0;
    std::function<void()> onStart, onUpdate, onComplete;
    /// Whether the new tween replaces running tweens of the target that share a property with it.
    bool overwrite = true;
};

class TweenEngine {
public:
    using Properties = std::vector<std::pair<std::string, float>>;

    /// Starts a tween on the engine's juggler and returns it. Throws std::invalid_argument for a null target
    /// or a property the target does not have (nothing is replaced then).
    static Ref<Tween> to(Ref<runtime::RefCounted> target, double seconds, const Properties& properties,
                         TweenOptions options = {});
    /// Stops every tween of the target, without completion calls.
    static void killTweensOf(const runtime::RefCounted* target);
    static bool isTweening(const runtime::RefCounted* target);
};

}  // namespace engine
