// The headless runner's commands for the publishing SDK while the application frame is not there:
//   publishing-demo     attaches the display layers (when nothing else did), loads main.dmod, wires the SDK
//                       to a stand-in frame on the native stage as the frame does (settings as given with
//                       --set: hosts, sim.*), and shows an engine scene with a gift box "giftbox"
//   vaskapi NAME [ARG]  calls the script bridge's operation NAME (ARG as text; "true"/"false" as flags)
#pragma once

#include "harness/ScriptRunner.h"

namespace dressup {

void registerPublishingCommands(ScriptRunner& runner);

}  // namespace dressup
