// Dialog closing animation.
#include "dressup/dialogs/DialogClosing.h"

#include "engine/DisplayObjectContainer.h"
#include "engine/TweenEngine.h"

namespace dressup {

// Tweens a dialog's scale and position together while each update applies the inverse to its
// backdrop. Completion resets both and removes the dialog before calling back, so the callback may
// show it again.
void DialogClosing::start(engine::DisplayObject& dialog, engine::DisplayObject* backdrop,
                          std::function<void()> onClosed) {
    const float w = dialog.width(), h = dialog.height();
    engine::DisplayObject* d = &dialog;  // the tween holds the dialog while it runs
    Ref<engine::DisplayObject> keepBackdrop(backdrop);
    engine::TweenOptions options;
    options.ease = engine::transitions::easeInBack;
    options.onUpdate = [d, keepBackdrop] {
        if (!keepBackdrop || d->scaleX() == 0 || d->scaleY() == 0) return;
        // A dialog at scale 0.5 and x 120 gives the backdrop scale 2 and x -240: on screen 120 +
        // 0.5 * -240 = 0, at full size. A zero scale has no inverse and is skipped above.
        keepBackdrop->setScaleX(1 / d->scaleX());
        keepBackdrop->setScaleY(1 / d->scaleY());
        keepBackdrop->setPosition(-d->x() / d->scaleX(), -d->y() / d->scaleY());
    };
    options.onComplete = [d, keepBackdrop, onClosed = std::move(onClosed)] {
        // Leaving the parent may release the last other reference, and the dialog is still in use
        // here.
        Ref<engine::DisplayObject> keep(d);
        d->setPosition(0, 0);
        d->setScale(1);
        d->removeFromParent();
        if (keepBackdrop) {
            keepBackdrop->setScale(1);
            keepBackdrop->setPosition(0, 0);
        }
        if (onClosed) onClosed();
    };
    engine::TweenEngine::to(Ref<engine::DisplayObject>(d), SECONDS,
                            {{"scaleX", END_SCALE}, {"scaleY", END_SCALE}, {"x", w / 2}, {"y", h / 2}},
                            std::move(options));
}

bool DialogClosing::running(const engine::DisplayObject& dialog) {
    return engine::TweenEngine::isTweening(&dialog);
}

}  // namespace dressup
