// One-shot and repeating timers in milliseconds, run by the application loop on the UI thread at the
// "run due timers" step of each frame. Each callback runs inside the uncaught-error guard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace runtime {

using TimerId = std::uint64_t;

/// Runs fn once, at the first frame at least ms after now. Returns a handle (never 0). UI thread.
TimerId setTimeout(double ms, std::function<void()> fn);
/// Runs fn every ms (at most once per frame; missed ticks are dropped, the phase is kept). UI thread.
TimerId setInterval(double ms, std::function<void()> fn);
/// Cancels a timer; unknown or finished handles are ignored. Safe inside a timer callback. UI thread.
void clearTimer(TimerId id);

namespace timers {
/// Runs every timer due at `nowMs`, earliest due first (equal due times in creation order). Timers created
/// by these callbacks wait for a later call. The application loop calls this; tests may too.
void runDue(double nowMs);
/// Number of live timers.
std::size_t count();
/// Cancels every timer (tests).
void clearAll();
}  // namespace timers

}  // namespace runtime
