// The ad configuration feed as a resource: its path is the ad manager's id, its address the feed's template
// on the ad server of the device's world (values percent-encoded). The body is parsed as JSON and delivered
// 500 ms after it arrived; an empty body, a body that is not a JSON object and a body over 1 MiB deliver
// nothing. UI thread only.
#pragma once

#include <nlohmann/json.hpp>

#include "resources/Res.h"
#include "runtime/Timers.h"

namespace dressup {

class AdConfig : public Res {
public:
    static constexpr const char* PATH_TEMPLATE = "/ad/get-app-ad.php?i={0}&o={1}&l={2}&v={3}";
    static constexpr std::size_t MAX_BODY_BYTES = 1024 * 1024;
    static constexpr double DELIVERY_DELAY_MS = 500;

    explicit AdConfig(std::string id);

    /// The parsed feed once delivered.
    nlohmann::json config;

    void completeHandler(runtime::Event& event) override;
    bool dispose() override;

private:
    runtime::TimerId deliveryTimer_ = 0;
};

/// The application's version number from its descriptor.
std::string applicationVersion();

/// A feed's `errorCode` as both feeds read it: a number (0, 0.0) by its whole part, a text ("0") by its
/// leading whole number; -1 when absent, of another type, not a number or beyond the int range.
int feedErrorCode(const nlohmann::json& feed);

}  // namespace dressup
