// Next-frame calls: the program's way to defer work by one frame, for example so that a completion is
// never announced inside the call that requested it. UI thread only.
#pragma once

#include <functional>
#include <utility>

namespace dressup {

/// Queues the call; at the next "enterFrame" the queue runs first in, first out, including calls queued
/// while it runs. The frame listener is attached only while calls wait.
void callLater(std::function<void()> call);

template <class F, class... Args>
void callLater(F&& call, Args&&... args) {
    callLater(std::function<void()>(std::bind_front(std::forward<F>(call), std::forward<Args>(args)...)));
}

/// How many calls wait for the next frame.
std::size_t pendingCallLaterCount();

}  // namespace dressup
