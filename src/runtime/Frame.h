// The per-frame notification: "enterFrame" is dispatched once per frame on frameEvents(), after timers and
// before drawing. callLater, the juggler and tweens listen here.
#pragma once

#include <cstdint>

#include "runtime/EventDispatcher.h"

namespace runtime {

inline constexpr const char* ENTER_FRAME = "enterFrame";

/// Dispatched on frameEvents() when SDL reports that the renderer's targets (data false) or the whole
/// device (data true) were reset: textures must be restored.
inline constexpr const char* RENDER_RESET = "renderReset";

/// Dispatched on frameEvents() when the window changed size (resized, or the device turned; the browser's
/// viewport on the web), with the new size in pixels as data (a WindowSize), before the frame's input.
inline constexpr const char* WINDOW_RESIZE = "windowResize";
struct WindowSize {
    int width = 0, height = 0;
};

/// The dispatcher of "enterFrame", "renderReset" and "windowResize". UI thread.
EventDispatcher& frameEvents();

/// The number of the frame running now (1 for the first; 0 before any). The application loop advances it.
std::uint64_t currentFrame();
void advanceFrame();

}  // namespace runtime
