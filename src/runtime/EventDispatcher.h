// Typed event dispatch with priorities, once-listeners, capture listeners, bubbling and removal by handle.
// Removing listeners while an event is being dispatched is safe: removed ones are skipped and compacted
// later. UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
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
    /// Removes the listener with this handle; unknown handles are ignored.
    void removeEventListener(ListenerId id);
    /// Removes every listener of a type, or every listener at all when the type is empty.
    void removeEventListeners(const std::string& type = {});
    bool hasEventListener(const std::string& type) const;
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

}  // namespace runtime
