// The analytics extension: screen views sent to an analytics service under a property id. Phones carry a
// native implementation; the desktop one (src/publishing) reports itself unsupported. UI thread only.
#pragma once

#include <memory>
#include <string>

namespace runtime {

/// A tracker of one property: sends screen views to the service.
class AnalyticsTracker {
public:
    virtual ~AnalyticsTracker() = default;
    /// Sends a screen view named `screenName`. Failures are the service's own and are not reported.
    virtual void trackScreenView(const std::string& screenName) = 0;
};

class AnalyticsExtension {
public:
    virtual ~AnalyticsExtension() = default;
    /// Whether the device has the service at all.
    virtual bool isSupported() const = 0;
    /// The default tracker of the property id ("UA-12345678-1"); null when the extension is not supported
    /// or refuses the id. The caller shares ownership.
    virtual std::shared_ptr<AnalyticsTracker> defaultTracker(const std::string& propertyId) = 0;
};

}  // namespace runtime
