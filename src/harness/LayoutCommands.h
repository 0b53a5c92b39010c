// The headless runner's layout commands:
//   layout SCREEN [report]   checks the screen in view (LayoutCheck) and fails naming the screen, the
//                   window's size and every misplaced control (with "report": only writes them to the
//                   console);
//   gamescreen MODE switches the level's game screen to "landing", "game" or "show" (the landing screen
//                   is never seen otherwise: both hosts go straight to the game);
//   resize W H      resizes the window (a desktop window dragged, a device turned) and runs the frame that
//                   takes the new size.
#pragma once

#include "harness/ScriptRunner.h"

namespace dressup {

void registerLayoutCommands(ScriptRunner& runner);

}  // namespace dressup
