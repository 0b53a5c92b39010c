// The press feel and the greying of the game's controls.
#include "dressup/controls/GUIControl.h"

#include <cmath>

#include "engine/TweenEngine.h"
#include "engine/filters/ColorMatrixFilter.h"
#include "skin/SoundManager.h"

namespace dressup {

void GUIControl::describeType(TypeBuilder<GUIControl>&) {}

void GUIControl::setUp() {
    on<engine::TouchEvent>(engine::TouchEvent::TOUCH, [this](engine::TouchEvent& e) {
        if (e.getTouch(this, engine::TouchPhase::Began)) press();
    });
}

void GUIControl::press() {
    SoundManager::playGuiSound(*this);
    const float w = std::trunc(width()), h = std::trunc(height());
    const float x0 = x(), y0 = y(), sx = scaleX(), sy = scaleY();
    restScaleX_ = sx;
    restScaleY_ = sy;
    // The tween's end values are the control's at this touch: a press during a bounce replaces that bounce
    // and settles where the control stood when touched.
    Ref<GUIControl> self(this);
    engine::TweenOptions options;
    options.ease = engine::transitions::easeOutBack;
    options.onComplete = [self, sx, sy] {
        self->setScaleX(sx);
        self->setScaleY(sy);
    };
    engine::TweenEngine::to(self, BOUNCE_SECONDS, {{"x", x0}, {"y", y0}, {"scaleX", sx}, {"scaleY", sy}},
                            options);
    setScaleX(sx * PRESS_SCALE);
    setScaleY(sy * PRESS_SCALE);
    setPosition(x0 + w * (1 - PRESS_SCALE) / 2, y0 + h * (1 - PRESS_SCALE) / 2);
}

void GUIControl::settle() {
    if (!engine::TweenEngine::isTweening(this)) return;
    engine::TweenEngine::killTweensOf(this);
    setScaleX(restScaleX_);
    setScaleY(restScaleY_);
}

void GUIControl::enable(bool value) {
    enabled = value;
    if (value) {
        setFilter(nullptr);
        return;
    }
    // clang-format off
    static constexpr engine::ColorMatrixFilter::Matrix20 GREY = {
        GREY_R, GREY_G, GREY_B, 0, 0,
        GREY_R, GREY_G, GREY_B, 0, 0,
        GREY_R, GREY_G, GREY_B, 0, 0,
        0,      0,      0,      1, 0};
    // clang-format on
    setFilter(runtime::make<engine::ColorMatrixFilter>(GREY));
}

}  // namespace dressup
