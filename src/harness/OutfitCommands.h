// The headless runner's commands for the outfit of the level shown (the game screen on the engine layer):
//   outfit code              writes "OUTFIT: code CODE" to the console (fails when no outfit can be coded)
//   outfit wear CODE         puts on the outfit of a code, as a player pasting it does (fails when refused)
//   outfit expect NAME,...   fails unless the heroine wears exactly these items, lowest layer first (a
//                            recoloured one as NAME:ENTRY)
//   outfit colour NAME N     shows a worn item in palette entry N (0: its own colours)
#pragma once

#include "harness/ScriptRunner.h"

namespace dressup {

/// Adds the commands above to a runner.
void registerOutfitCommands(ScriptRunner& runner);

}  // namespace dressup
