// The headless runner's commands for the developer aids, on the display layers that are attached (the
// developer scene of `engine-demo`, or the game). The debug photo hooks need no command: the application
// frame installs them itself in debug mode ("ip.txt" in the application folder).
//   joypad [STYLE]   makes the virtual joypad with the key map STYLE (default "ARROW"), puts it on the native
//                    stage and enables it; the joypad atlas comes from the main module file
#pragma once

#include "harness/ScriptRunner.h"

namespace dressup {

/// Adds the commands above to a runner.
void registerDevAidsCommands(ScriptRunner& runner);

}  // namespace dressup
