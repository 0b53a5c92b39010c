// Runs frames of the UI thread the way the application loop does (completions, sockets, timers,
// "enterFrame"), without a window: resource and loader tests drive time with these.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "runtime/Clock.h"
#include "runtime/Frame.h"
#include "runtime/Socket.h"
#include "runtime/Timers.h"
#include "runtime/WorkerPool.h"

namespace testsupport {

/// One frame. With waitForJobs, it first waits for the worker jobs submitted before it (as headless runs do).
inline void runFrame(bool waitForJobs = true) {
    if (waitForJobs) runtime::waitForWorkers();
    runtime::advanceFrame();
    runtime::drainCompletions();
    runtime::Socket::pollAll();
    runtime::timers::runDue(runtime::getTimer());
    runtime::frameEvents().dispatchEventWith(runtime::ENTER_FRAME);
}

/// Runs frames until `done` holds; false when `timeoutMs` of real time passed first.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        runFrame(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Runs frames until `done` holds, at most maxFrames, waiting for worker jobs each frame. Returns the
/// number of frames run, or -1 when it never held.
inline int framesUntil(const std::function<bool()>& done, int maxFrames = 50) {
    for (int i = 0; i <= maxFrames; ++i) {
        if (done()) return i;
        runFrame();
    }
    return -1;
}

}  // namespace testsupport
