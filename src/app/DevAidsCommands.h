// The headless runner's commands for the developer aids, on the display layers that are attached (the
// developer scene of `engine-demo`, or the game):
//   photo-hooks      installs the debug photo hooks as the application frame does in debug mode ("ip.txt"
//                    in the application folder, not iOS): the photo link connects to the desktop tool, and a
//                    "photo" request or the F2 key (`key 113`) sends the engine layer's picture
//   joypad [STYLE]   makes the virtual joypad with the key map STYLE (default "ARROW"), puts it on the native
//                    stage and enables it; the joypad atlas comes from the main module file
#pragma once

#include "app/ScriptRunner.h"

namespace dressup {

/// Adds the commands above to a runner.
void registerDevAidsCommands(ScriptRunner& runner);

}  // namespace dressup
