#include "runtime/EventDispatcher.h"

#include <algorithm>
#include <memory>

namespace runtime {

namespace {
ListenerId nextListenerId = 1;

// Holds a dispatcher alive for the length of a dispatch when something owns it by reference;
// a dispatcher that nobody references (one on the stack) is left alone.
class KeepAlive {
public:
    explicit KeepAlive(EventDispatcher* d) : d_(d->refCount() > 0 ? d : nullptr) {
        if (d_) d_->retain();
    }
    ~KeepAlive() {
        if (d_) d_->release();
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    EventDispatcher* d_;
};
}  // namespace

EventDispatcher::~EventDispatcher() = default;

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener,
                                             ListenerOptions options) {
    List& list = lists_[type];
    ListenerId id = nextListenerId++;
    Entry entry{id, std::move(listener), options.priority, options.once, options.capture, false};
    // Insert after every listener of equal or higher priority so that equal priorities keep their order.
    auto pos = std::find_if(list.entries.begin(), list.entries.end(),
                            [&](const Entry& e) { return e.priority < options.priority; });
    if (list.dispatching) {
        // Inserting would move entries that the running loop indexes; a listener added during a dispatch
        // only hears later dispatches, so it may simply go last until the list is compacted.
        list.entries.push_back(std::move(entry));
        list.dirty = true;
    } else {
        list.entries.insert(pos, std::move(entry));
    }
    return id;
}

void EventDispatcher::removeEventListener(ListenerId id) {
    for (auto it = lists_.begin(); it != lists_.end(); ++it) {
        List& list = it->second;
        for (auto& e : list.entries) {
            if (e.id != id || e.removed) continue;
            e.removed = true;
            e.fn = nullptr;
            list.dirty = true;
            if (!list.dispatching) compact(list);
            return;
        }
    }
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    for (auto& [name, list] : lists_) {
        if (!type.empty() && name != type) continue;
        for (auto& e : list.entries) {
            e.removed = true;
            e.fn = nullptr;
        }
        list.dirty = true;
        if (!list.dispatching) compact(list);
    }
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    auto it = lists_.find(type);
    if (it == lists_.end()) return false;
    return std::any_of(it->second.entries.begin(), it->second.entries.end(),
                       [](const Entry& e) { return !e.removed; });
}

bool EventDispatcher::hasCaptureListener(const std::string& type) const {
    auto it = lists_.find(type);
    if (it == lists_.end()) return false;
    return std::any_of(it->second.entries.begin(), it->second.entries.end(),
                       [](const Entry& e) { return !e.removed && e.capture; });
}

bool EventDispatcher::willTrigger(const std::string& type) const {
    for (const EventDispatcher* d = this; d; d = d->bubbleParent())
        if (d->hasEventListener(type)) return true;
    return false;
}

void EventDispatcher::compact(List& list) {
    std::vector<Entry> kept;
    kept.reserve(list.entries.size());
    for (auto& e : list.entries)
        if (!e.removed) kept.push_back(std::move(e));
    // Entries added during a dispatch were appended; restore priority order (stable keeps insertion order).
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Entry& a, const Entry& b) { return a.priority > b.priority; });
    list.entries = std::move(kept);
    list.dirty = false;
}

void EventDispatcher::invoke(Event& event, bool capturePhase) {
    auto it = lists_.find(event.type());
    if (it == lists_.end()) return;
    KeepAlive keepAlive(this);
    List& list = it->second;
    ++list.dispatching;
    // Only listeners present when this dispatcher's turn began are called.
    const size_t count = list.entries.size();
    struct Guard {
        List& list;
        ~Guard() {
            if (--list.dispatching == 0 && list.dirty) compact(list);
        }
    } guard{list};
    for (size_t i = 0; i < count && !event.isImmediatePropagationStopped(); ++i) {
        Entry& e = list.entries[i];
        if (e.removed || e.capture != capturePhase) continue;
        Listener fn = e.fn;  // the entry may be removed (and cleared) by the call itself
        if (e.once) {
            e.removed = true;
            e.fn = nullptr;
            list.dirty = true;
        }
        event.currentTarget_ = this;
        fn(event);
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    KeepAlive keepAlive(this);
    event.target_ = this;
    event.stopped_ = event.stoppedNow_ = false;

    // The path is fixed before the first listener runs, as listeners may move the target.
    std::vector<EventDispatcher*> ancestors;
    for (EventDispatcher* p = bubbleParent(); p; p = p->bubbleParent()) ancestors.push_back(p);
    std::vector<std::unique_ptr<KeepAlive>> holds;
    for (auto* a : ancestors) holds.push_back(std::make_unique<KeepAlive>(a));

    event.phase_ = Event::Phase::Capturing;
    for (auto it = ancestors.rbegin(); it != ancestors.rend() && !event.isPropagationStopped(); ++it)
        (*it)->invoke(event, true);

    if (!event.isPropagationStopped()) {
        event.phase_ = Event::Phase::AtTarget;
        invoke(event, true);
        if (!event.isImmediatePropagationStopped()) invoke(event, false);
    }

    if (event.bubbles()) {
        event.phase_ = Event::Phase::Bubbling;
        for (auto& a : ancestors) {
            if (event.isPropagationStopped()) break;
            a->invoke(event, false);
        }
    }
    event.currentTarget_ = nullptr;
    event.phase_ = Event::Phase::None;
    return !event.isDefaultPrevented();
}

bool EventDispatcher::dispatchEventWith(const std::string& type, bool bubbles, std::any data) {
    Ref<Event> e = make<Event>(type, bubbles, std::move(data));
    return dispatchEvent(*e);
}

}  // namespace runtime
