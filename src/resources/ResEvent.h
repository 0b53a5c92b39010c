// The notification type of resource events: a transfer began, a resource was disposed, or a resource's own
// processing of its data failed (its queue then counts it finished without registering it).
#pragma once

#include <string>

#include "runtime/Event.h"

namespace dressup {

class ResEvent : public runtime::Event {
public:
    static constexpr const char* START = "start";
    static constexpr const char* DISPOSE = "dispose";
    /// The resource's processing failed (undecodable image, unreadable archive, refused answer); the data
    /// is the reason as text.
    static constexpr const char* FAILED = "processingFailed";

    explicit ResEvent(std::string type, bool bubbles = false, bool cancelable = false)
        : Event(std::move(type), bubbles), cancelable_(cancelable) {}

    bool cancelable() const { return cancelable_; }
    /// A fresh event of the same type, bubbling and cancelability (a dispatched event is not re-dispatched).
    runtime::Ref<ResEvent> clone() const { return runtime::make<ResEvent>(type(), bubbles(), cancelable_); }

private:
    bool cancelable_;
};

}  // namespace dressup
