// A small promise library: promises without a value that are fulfilled or rejected with a reason, chained
// with then(). Every step runs on a later turn of the event loop (the next frame), never inside the call that
// settled its predecessor. UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "runtime/Ref.h"

namespace dressup {

class Promise : public runtime::RefCounted {
public:
    enum class State { Pending, Fulfilled, Rejected };
    using Step = std::function<runtime::Ref<Promise>()>;
    using OnRejected = std::function<void(const std::string& reason)>;

    static runtime::Ref<Promise> resolved();
    static runtime::Ref<Promise> rejected(std::string reason);

    /// A promise of the step: once this one is fulfilled, `onFulfilled` runs on a later turn and the result
    /// follows the promise it returns (fulfilled at once for null; rejected when it throws). Once this one is
    /// rejected, `onRejected` runs instead and the result is fulfilled; without it the rejection passes on.
    runtime::Ref<Promise> then(Step onFulfilled, OnRejected onRejected = {});

    State state() const { return state_; }
    const std::string& reason() const { return reason_; }

private:
    friend class Deferred;
    void settle(State state, std::string reason);
    void whenSettled(std::function<void()> fn);

    State state_ = State::Pending;
    std::string reason_;
    std::vector<std::function<void()>> waiting_;
};

/// The settling side of a promise. Copies share the promise; only the first settlement counts.
class Deferred {
public:
    Deferred();
    runtime::Ref<Promise> promise() const { return promise_; }
    void resolve() const;
    void reject(std::string reason) const;

private:
    runtime::Ref<Promise> promise_;
};

}  // namespace dressup
