// Page views: named screens and actions ("gameload", "/play", "/shareclick", ...) sent as screen views
// through the analytics extension, and always written to the log as "[GA]: PAGE". UI thread only.
#pragma once

#include <memory>
#include <string>

#include "runtime/AnalyticsExtension.h"

namespace dressup {

class Tracker {
public:
    Tracker() = delete;

    /// The deployment setting that holds the analytics property id.
    static constexpr const char* PROPERTY_ID_SETTING = "analytics.propertyId";

    /// Creates the extension's default tracker for the property id when the extension is supported;
    /// otherwise (desktop) nothing, and page views are only logged.
    static void initialize(const std::string& trackerID);
    /// Sends a screen view named `page` when there is a tracker; logs "[GA]:" and the page in every case.
    static void trackView(const std::string& page);
    /// Whether initialize made a tracker.
    static bool hasTracker();

    /// The extension initialize asks (the desktop one until replaced; tests put a recording one here).
    static void setExtension(std::shared_ptr<runtime::AnalyticsExtension> extension);
    /// Test support only: no tracker, the desktop extension.
    static void resetForTests();
};

/// The program's page-view function: Tracker::trackView.
void trackView(const std::string& page);

}  // namespace dressup
