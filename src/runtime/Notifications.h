// Program-wide notifications that travel on the native stage by name ("gameReady", "showCrossPromotion",
// "showAD"). The native stage (src/engine) re-dispatches every such event it dispatches on itself here, so
// that layers below the engine (the headless runner's `until gameReady`) can hear them.
#pragma once

#include "runtime/EventDispatcher.h"

namespace runtime {

/// The runtime-level dispatcher of native-stage notifications. UI thread.
EventDispatcher& nativeNotifications();

}  // namespace runtime
