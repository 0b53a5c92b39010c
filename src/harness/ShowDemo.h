// The show screen's developer demo for the headless runner, until the game screen hosts it: `show-demo`
// draws a level's background with two camera faces (cameras "1" mirrored and "0", when listed) and the show
// screen hidden above; `show-photo` takes the photo and shows the screen, as entering show mode does.
#pragma once

#include "harness/ScriptRunner.h"

namespace dressup {

void registerShowDemo(ScriptRunner& runner);

}  // namespace dressup
