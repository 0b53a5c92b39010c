// Typed event dispatch with priorities, once-listeners, capture listeners, bubbling and removal by handle.
// Removing listeners while an event is being dispatched is safe: removed ones are skipped and compacted
// later. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "runtime/Event.h"

namespace runtime {

using ListenerId = std::uint64_t;
using Listener = std::function<void(Event&)>;

struct ListenerOptions {
    int priority = 0;      ///< higher runs first; equal priorities run in the order added
    bool once = false;     ///< removed before its first call
    bool capture = false;  ///< runs in the capture phase of a dispatch through the ancestors
};

class EventDispatcher : public RefCounted {
public:
    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    ~EventDispatcher() override;

    /// Adds a listener; the handle removes it again. Never 0.
    ListenerId addEventListener(const std::string& type, Listener listener, ListenerOptions options = {});
    /// Adds a listener that takes the event as the class E its dispatches carry. An event of another class
    /// reaching it is a programming error: the listener throws std::logic_error naming the type and the class
    /// (reported as an uncaught error by the runtime's dispatch).
    template <class E, class F>
    ListenerId on(const std::string& type, F listener, ListenerOptions options = {}) {
        return addEventListener(
            type,
            [type, listener = std::move(listener)](Event& e) {
                auto* typed = dynamic_cast<E*>(&e);
                if (!typed)
                    throw std::logic_error("event \"" + type + "\" carries " + typeid(e).name() + ", not " +
                                           typeid(E).name());
                listener(*typed);
            },
            options);
    }
    /// Removes the listener with this handle; unknown handles are ignored.
    void removeEventListener(ListenerId id);
    /// Removes every listener of a type, or every listener at all when the type is empty.
    void removeEventListeners(const std::string& type = {});
    bool hasEventListener(const std::string& type) const;
    /// Whether a capture-phase listener for the type is registered here.
    bool hasCaptureListener(const std::string& type) const;
    /// Whether this dispatcher or one it bubbles to listens for the type.
    bool willTrigger(const std::string& type) const;

    /// Dispatches with this dispatcher as the target: capture listeners of the ancestors from the top down,
    /// the target's own listeners, then (for bubbling events) the ancestors' listeners from the bottom up.
    /// Returns false when a listener called preventDefault.
    bool dispatchEvent(Event& event);
    /// Convenience: dispatches a new Event made of these values.
    bool dispatchEventWith(const std::string& type, bool bubbles = false, std::any data = {});

    /// The dispatcher that events bubble to from this one (the display parent); none by default.
    virtual EventDispatcher* bubbleParent() const { return nullptr; }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
        int priority;
        bool once;
        bool capture;
        bool removed;
    };
    struct List {
        std::vector<Entry> entries;
        int dispatching = 0;
        bool dirty = false;
    };

    void invoke(Event& event, bool capturePhase);
    static void compact(List& list);

    std::map<std::string, List, std::less<>> lists_;
};

/// A dispatcher for a program-wide service (the frame, the notifications, ...): made held, and never let go,
/// so that handles which hold their dispatcher (ScopedListener) may listen on it, and it outlives every
/// listener at exit. For a function-local static: `static EventDispatcher& d = programWideDispatcher();`.
inline EventDispatcher& programWideDispatcher() {
    auto* dispatcher = new EventDispatcher();
    dispatcher->retain();
    return *dispatcher;
}

/// A listener that belongs to whoever holds this handle: it is removed when the handle is reset, replaced or
/// destroyed, so a component's listeners on other dispatchers (a stage, a service, a child) go with the
/// component. Holds its dispatcher alive while it listens, so the dispatcher must be one a Ref holds (or a
/// programWideDispatcher()); a handle on the component's own dispatcher would keep the component alive.
/// Move-only; UI thread only.
class ScopedListener {
public:
    ScopedListener() = default;
    /// Takes over the listener `id` on target. Throws std::logic_error when no Ref holds target (a static,
    /// a local or a member object), which the handle's own reference would destroy.
    ScopedListener(EventDispatcher& target, ListenerId id) : target_(held(target)), id_(id) {}
    ScopedListener(ScopedListener&& other) noexcept : target_(std::move(other.target_)), id_(other.id_) {
        other.id_ = 0;
    }
    ScopedListener& operator=(ScopedListener&& other) noexcept {
        if (this != &other) {
            reset();
            target_ = std::move(other.target_);
            id_ = other.id_;
            other.id_ = 0;
        }
        return *this;
    }
    ScopedListener(const ScopedListener&) = delete;
    ScopedListener& operator=(const ScopedListener&) = delete;
    ~ScopedListener() { reset(); }

    /// Removes the listener now (nothing when there is none).
    void reset() {
        if (target_) target_->removeEventListener(id_);
        target_.reset();
        id_ = 0;
    }
    bool active() const { return static_cast<bool>(target_); }
    EventDispatcher* target() const { return target_.get(); }

    static EventDispatcher* held(EventDispatcher& target) {
        if (target.refCount() == 0)
            throw std::logic_error("ScopedListener: the dispatcher is not held by a Ref");
        return &target;
    }

private:
    Ref<EventDispatcher> target_;
    ListenerId id_ = 0;
};

/// Listens on `target` for as long as the returned handle lives.
inline ScopedListener listenScoped(EventDispatcher& target, const std::string& type, Listener listener,
                                   ListenerOptions options = {}) {
    ScopedListener::held(target);  // checked before a listener is added that nothing would remove
    const ListenerId id = target.addEventListener(type, std::move(listener), options);
    return ScopedListener(target, id);
}
/// The same, with the listener taking the event as E (EventDispatcher::on).
template <class E, class F>
ScopedListener listenScoped(EventDispatcher& target, const std::string& type, F listener,
                            ListenerOptions options = {}) {
    ScopedListener::held(target);
    const ListenerId id = target.on<E>(type, std::move(listener), options);
    return ScopedListener(target, id);
}

}  // namespace runtime
