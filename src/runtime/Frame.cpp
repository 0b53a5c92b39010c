/*
 * Counts frames from zero in a plain variable, and caches for two accessors the dispatcher
 * reference that programWideDispatcher() returns on their first call.
 */
#include "runtime/Frame.h"

#include "runtime/Notifications.h"

namespace runtime {

namespace {
std::uint64_t frameNumber = 0;
}

EventDispatcher& frameEvents() {
    static EventDispatcher& dispatcher = programWideDispatcher();
    return dispatcher;
}

std::uint64_t currentFrame() {
    return frameNumber;
}

void advanceFrame() {
    ++frameNumber;
}

EventDispatcher& nativeNotifications() {
    static EventDispatcher& dispatcher = programWideDispatcher();
    return dispatcher;
}

}  // namespace runtime
