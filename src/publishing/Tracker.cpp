/*
 * Keeps one shared extension and the tracker obtained from it, and passes page views to that
 * tracker when it exists. setExtension has to come before initialize to have an effect on the
 * tracker, because swapping the extension leaves a tracker already made in place.
 */
#include "publishing/Tracker.h"

#include "publishing/TrackerExtension.h"
#include "system/Log.h"

namespace dressup {

namespace {

struct TrackerState {
    std::shared_ptr<runtime::AnalyticsExtension> extension = std::make_shared<DesktopAnalyticsExtension>();
    std::shared_ptr<runtime::AnalyticsTracker> tracker;
};

TrackerState& state() {
    static TrackerState s;
    return s;
}

}  // namespace

void Tracker::initialize(const std::string& trackerID) {
    TrackerState& s = state();
    // Returning here leaves an earlier tracker as it was, so page views keep going to it.
    if (!s.extension || !s.extension->isSupported()) return;
    s.tracker = s.extension->defaultTracker(trackerID);
}

void Tracker::trackView(const std::string& page) {
    if (auto& tracker = state().tracker) tracker->trackScreenView(page);
    trace2("[GA]:", page);
}

bool Tracker::hasTracker() {
    return state().tracker != nullptr;
}

void Tracker::setExtension(std::shared_ptr<runtime::AnalyticsExtension> extension) {
    state().extension = std::move(extension);
}

void Tracker::resetForTests() {
    state() = TrackerState{};
}

void trackView(const std::string& page) {
    Tracker::trackView(page);
}

}  // namespace dressup
