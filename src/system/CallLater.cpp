/*
 * Defers calls through one shared queue, drained by a frame listener in a single pass. Adding a
 * call attaches the listener unless one is active or a pass is running.
 */
#include "system/CallLater.h"

#include <deque>

#include "runtime/Frame.h"

namespace dressup {
namespace {

struct Queue {
    std::deque<std::function<void()>> calls;
    runtime::ScopedListener listener;
    bool running = false;
};

Queue& queue() {
    static Queue q;
    return q;
}

void attach();

// Calls queued during the pass run in it; if a call throws, the rest wait for the next frame.
void runQueued() {
    Queue& q = queue();
    q.listener.reset();
    q.running = true;
    // A destructor, so that it also runs when a call throws. The flag is cleared first because
    // attach() does nothing while it is set.
    struct EndOfPass {
        ~EndOfPass() {
            queue().running = false;
            if (!queue().calls.empty()) attach();
        }
    } endOfPass;
    while (!q.calls.empty()) {
        // Taken off the queue before it runs, so a throwing call is not repeated.
        std::function<void()> call = std::move(q.calls.front());
        q.calls.pop_front();
        call();
    }
}

void attach() {
    Queue& q = queue();
    if (!q.listener.active() && !q.running)
        q.listener = runtime::listenScoped(runtime::frameEvents(), runtime::ENTER_FRAME,
                                           [](runtime::Event&) { runQueued(); });
}

}  // namespace

void callLater(std::function<void()> call) {
    queue().calls.push_back(std::move(call));
    attach();
}

std::size_t pendingCallLaterCount() {
    return queue().calls.size();
}

}  // namespace dressup
