// Losing the GPU context: when SDL reports that render targets or the device were reset, every texture is
// made again from what it was made from (its bitmap or encoded bytes) the next time it is drawn, the owners
// of pictures drawn at run time redraw them through their restore callbacks, and the current engine then
// announces "context3DCreate" on itself. UI thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

inline constexpr const char* CONTEXT3D_CREATE = "context3DCreate";

using RestorerId = std::uint64_t;

/// Adds a callback run after a reset (to redraw a render texture); the id removes it. Never 0.
RestorerId addContextRestorer(std::function<void()> restore);
void removeContextRestorer(RestorerId id);

/// Starts following the runtime's reset notification (once; engines call it when they are made).
void watchContextResets();
/// What a reset does: drops the device textures, runs the restorers, dispatches "context3DCreate" on the
/// current engine.
void restoreContext();
/// Makes the runtime report a device reset, as SDL does when the device is lost (tests and diagnostics).
void simulateContextLoss();

}  // namespace engine
