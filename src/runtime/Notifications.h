// Program-wide notifications that travel on the native stage by name ("gameReady", "showCrossPromotion",
// "showAD"). The native stage (src/engine) re-dispatches every such event it dispatches on itself here, so
// that layers below the engine (the headless runner's `until gameReady`) can hear them.
#pragma once

#include "runtime/EventDispatcher.h"

namespace runtime {

/// The game announces that a level or the title is on screen and playable.
inline constexpr const char* GAME_READY = "gameReady";
/// Asks the publishing layer to show the cross-promotion panel.
inline constexpr const char* SHOW_CROSS_PROMOTION = "showCrossPromotion";
/// Asks the publishing layer to show an ad (data: the placement name, a std::string, possibly empty).
inline constexpr const char* SHOW_AD = "showAD";

/// The runtime-level dispatcher of native-stage notifications. UI thread.
EventDispatcher& nativeNotifications();

}  // namespace runtime
