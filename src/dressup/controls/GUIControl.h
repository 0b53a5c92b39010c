// The base of the game's own controls: every touch that begins on a control plays the control's GUI click
// and gives it a springy press (it shrinks to 0.8 about its centre and bounces back over 0.4 s). enable()
// only changes the look: a disabled control turns grey and still takes touches. UI thread only.
#pragma once

#include "engine/TouchEvent.h"
#include "skin/SkinComponent.h"

namespace dressup {

class GUIControl : public SkinComponent {
    DRESSUP_COMPONENT(GUIControl, SkinComponent)

public:
    /// The press: the control shrinks to this share of its size, then springs back.
    static constexpr float PRESS_SCALE = 0.8f;
    static constexpr double BOUNCE_SECONDS = 0.4;
    /// The rows of the greying colour matrix: every colour channel becomes this weighted sum of r, g, b.
    static constexpr float GREY_R = 0.3086f, GREY_G = 0.6094f, GREY_B = 0.082f;

    bool enabled = true;
    /// Stores the flag; false greys the control with a colour-matrix filter, true removes the filter.
    void enable(bool value);
    /// Ends a running press at once, the control at its resting size where it stands. A layout that places
    /// the control calls it first: the bounce would carry the control back to where it was touched.
    void settle();

protected:
    explicit GUIControl(SkinSource source) : SkinComponent(std::move(source)) {}
    void setUp();

private:
    void press();

    /// The size the running press springs back to.
    float restScaleX_ = 1, restScaleY_ = 1;
};

}  // namespace dressup
