// The program's clock: milliseconds since start. In headless runs the time is virtual and advances by
// exactly 1000/60 ms per frame, so that scripted runs are reproducible.
#pragma once

#include <cstdint>

namespace runtime {

/// Milliseconds since the start of the run (virtual in headless mode). Any thread.
double getTimer();

namespace clock {
/// Switches to virtual time starting at 0 ms (headless mode) or back to the real clock restarted at 0.
void useVirtualTime(bool on);
bool isVirtual();
/// Sets the virtual time (the application loop does this at each frame). Ignored on the real clock.
void setVirtualTime(double ms);
}  // namespace clock

}  // namespace runtime
