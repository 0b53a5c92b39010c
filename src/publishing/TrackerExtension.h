// The analytics extension as the desktop has it: no analytics service, so it is never supported and page
// views stay in the log.
#pragma once

#include "runtime/AnalyticsExtension.h"

namespace dressup {

class DesktopAnalyticsExtension : public runtime::AnalyticsExtension {
public:
    bool isSupported() const override { return false; }
    std::shared_ptr<runtime::AnalyticsTracker> defaultTracker(const std::string&) override { return nullptr; }
};

}  // namespace dressup
