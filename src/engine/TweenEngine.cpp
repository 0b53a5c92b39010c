/*
 * Builds a tween completely before touching the juggler, then swaps it in for the older ones it
 * conflicts with; the other calls pass straight on to the juggler.
 */
#include "engine/TweenEngine.h"

#include <stdexcept>

namespace engine {

Ref<Tween> TweenEngine::to(Ref<runtime::RefCounted> target, double seconds, const Properties& properties,
                           TweenOptions options) {
    if (!target) throw std::invalid_argument("TweenEngine::to: null target");
    auto tween = runtime::make<Tween>(target, seconds, options.ease);
    // An unknown property throws here, while the old tweens are still running.
    for (const auto& [name, end] : properties) tween->animate(name, end);
    tween->setDelay(options.delay);
    if (options.onStart) tween->onStart(std::move(options.onStart));
    if (options.onUpdate) tween->onUpdate(std::move(options.onUpdate));
    if (options.onComplete) tween->onComplete(std::move(options.onComplete));
    // Done before the new tween is added, or it would find and remove itself. One shared name is
    // enough to drop an old tween whole.
    if (options.overwrite)
        for (auto& old : juggler().tweensOf(target.get()))
            for (const auto& [name, end] : properties)
                if (old->animates(name)) {
                    juggler().remove(old.get());
                    break;
                }
    juggler().add(tween);
    return tween;
}

void TweenEngine::killTweensOf(const runtime::RefCounted* target) {
    juggler().removeTweens(target);
}

bool TweenEngine::isTweening(const runtime::RefCounted* target) {
    return juggler().containsTweens(target);
}

}  // namespace engine
