/*
 * Time is the steady clock's distance from a stored start or, while virtual time is on, a stored
 * value that moves only when set.
 */
#include "runtime/Clock.h"

#include <atomic>
#include <chrono>

namespace runtime {

namespace {
using SteadyClock = std::chrono::steady_clock;

std::atomic<bool> virtualOn{false};
std::atomic<double> virtualNow{0.0};
std::atomic<SteadyClock::rep> realStart{SteadyClock::now().time_since_epoch().count()};
}  // namespace

double getTimer() {
    if (virtualOn.load(std::memory_order_relaxed)) return virtualNow.load(std::memory_order_relaxed);
    SteadyClock::duration elapsed =
        SteadyClock::now().time_since_epoch() - SteadyClock::duration(realStart.load());
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

namespace clock {

void useVirtualTime(bool on) {
    // Both origins are reset whichever mode follows, so each call restarts the time at 0, even
    // when the mode stays the same.
    virtualNow.store(0.0);
    realStart.store(SteadyClock::now().time_since_epoch().count());
    virtualOn.store(on);
}

bool isVirtual() {
    return virtualOn.load();
}

void setVirtualTime(double ms) {
    if (virtualOn.load()) virtualNow.store(ms);
}

}  // namespace clock

}  // namespace runtime
