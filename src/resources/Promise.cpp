/*
 * Settles promises once and runs what waits on them. The callback that then() registers only
 * queues the step with callLater, and the step's outcome settles the promise that then() returned,
 * which drives the next link. With p.then(A).then(B), an A that throws "x" rejects its promise, B
 * is skipped, and "x" travels on to the first link with an onRejected.
 */
#include "resources/Promise.h"

#include <exception>

#include "system/CallLater.h"

namespace dressup {

using runtime::Ref;

Ref<Promise> Promise::resolved() {
    auto p = runtime::make<Promise>();
    p->settle(State::Fulfilled, {});
    return p;
}

Ref<Promise> Promise::rejected(std::string reason) {
    auto p = runtime::make<Promise>();
    p->settle(State::Rejected, std::move(reason));
    return p;
}

void Promise::settle(State state, std::string reason) {
    if (state_ != State::Pending) return;
    state_ = state;
    reason_ = std::move(reason);
    // Moved out before the calls, because a callback may reach whenSettled again. The state is
    // already set, so such a call runs at once and does not grow the list being walked.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& fn : waiting) fn();
}

void Promise::whenSettled(std::function<void()> fn) {
    if (state_ == State::Pending) {
        waiting_.push_back(std::move(fn));
    } else {
        fn();
    }
}

Ref<Promise> Promise::then(Step onFulfilled, OnRejected onRejected) {
    auto next = runtime::make<Promise>();
    Ref<Promise> self(this);
    whenSettled([self, next, onFulfilled = std::move(onFulfilled), onRejected = std::move(onRejected)] {
        callLater([self, next, onFulfilled, onRejected] {
            if (self->state_ == State::Rejected) {
                if (!onRejected) {
                    next->settle(State::Rejected, self->reason_);
                    return;
                }
                onRejected(self->reason_);
                next->settle(State::Fulfilled, {});
                return;
            }
            Ref<Promise> inner;
            try {
                if (onFulfilled) inner = onFulfilled();
            } catch (const std::exception& e) {
                next->settle(State::Rejected, e.what());
                return;
            }
            if (!inner) {
                next->settle(State::Fulfilled, {});
                return;
            }
            // The returned promise takes over the inner result: at once if inner is already
            // settled, otherwise when it settles.
            inner->whenSettled([inner, next] { next->settle(inner->state_, inner->reason_); });
        });
    });
    return next;
}

Deferred::Deferred() : promise_(runtime::make<Promise>()) {}

void Deferred::resolve() const {
    promise_->settle(Promise::State::Fulfilled, {});
}

void Deferred::reject(std::string reason) const {
    promise_->settle(Promise::State::Rejected, std::move(reason));
}

}  // namespace dressup
