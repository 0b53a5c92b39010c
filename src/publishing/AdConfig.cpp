/*
 * Builds the feed request from the host settings and device values, then checks and parses the
 * reply. A refused body ends in failProcessing; a good one fills config at once, but listeners
 * hear of it when the delivery timer fires. feedErrorCode reads the feed's status for callers.
 */
#include "publishing/AdConfig.h"

#include <climits>

#include "publishing/PublishingSettings.h"
#include "runtime/ApplicationDescriptor.h"
#include "runtime/Capabilities.h"
#include "runtime/NativeApplication.h"
#include "runtime/Timers.h"

namespace dressup {

std::string applicationVersion() {
    if (auto* app = runtime::NativeApplication::instance()) return app->applicationDescriptor().versionNumber;
    return runtime::ApplicationDescriptor::load().versionNumber;
}

// Absent or unreadable codes give -1, which callers testing for 0 take as an error.
int feedErrorCode(const nlohmann::json& feed) {
    const auto code = feed.find("errorCode");
    if (code == feed.end()) return -1;
    // A number outside int (1e300) counts as an unknown error rather than reaching the conversion.
    if (code->is_number()) {
        const double value = code->get<double>();
        // NaN fails both comparisons and gives -1; 2.9 gives 2.
        return value > INT_MIN && value < INT_MAX ? static_cast<int>(value) : -1;
    }
    if (!code->is_string()) return -1;
    try {
        return std::stoi(code->get<std::string>());
    } catch (const std::exception&) {
        return -1;
    }
}

AdConfig::AdConfig(std::string id) : Res(std::move(id)) {
    dataFormat = runtime::URLLoaderDataFormat::TEXT;
    maxBytes = MAX_BODY_BYTES;
    const auto& caps = runtime::capabilities();
    url = hostFor(PublishingKeys::AD_HOST_CN, PublishingKeys::AD_HOST_INTL) +
          fillTemplate(PATH_TEMPLATE, {path, caps.os, caps.language, applicationVersion()});
}

void AdConfig::completeHandler(runtime::Event& event) {
    takeRawCompletion(event);
    if (data.size() > MAX_BODY_BYTES) return failProcessing("ad feed larger than 1 MiB refused");
    if (text.empty()) return failProcessing("empty ad feed");
    // With exceptions turned off, malformed text yields a discarded value, tested next.
    auto parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return failProcessing("ad feed is not a JSON object");
    config = std::move(parsed);
    state = ResState::LoadComplete;
    // The captured reference keeps the resource alive until the timer has run; disposed() then
    // suppresses a late announcement.
    Ref<AdConfig> self(this);
    deliveryTimer_ = runtime::setTimeout(DELIVERY_DELAY_MS, [self] {
        self->deliveryTimer_ = 0;
        if (!self->disposed()) self->announceComplete();
    });
}

bool AdConfig::dispose() {
    runtime::clearTimer(deliveryTimer_);
    deliveryTimer_ = 0;
    return Res::dispose();
}

}  // namespace dressup
