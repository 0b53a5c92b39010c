// The developer command `effects-demo` of the headless runner: it attaches the display layers to the
// application (when nothing else did) and shows the animation, filter, particle and control-kit layers at
// work: a greyed button "greyButton" and a plain one "plainButton" (both write "EFFECTS: triggered NAME"
// when tapped), a picture pixelated by a mosaic filter ("mosaicSprite", with "plainSprite" beside it),
// a particle burst "burst", a tweened, bouncing star "star" and a scroll container "list" of radios.
#pragma once

#include "harness/ScriptRunner.h"

namespace dressup {

/// Adds `effects-demo` to a runner.
void registerEffectsDemo(ScriptRunner& runner);

}  // namespace dressup
