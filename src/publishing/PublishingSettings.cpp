/*
 * Reads deployment settings for the publishing code, fills address templates and holds the stage
 * that publishing objects use. The stage slot is a function-local static that starts empty, so
 * publishingStage falls back to the current display host until setPublishingStage is given a
 * stage, and again after it is given null.
 */
#include "publishing/PublishingSettings.h"

#include "engine/DisplayHost.h"
#include "runtime/Settings.h"
#include "runtime/URLLoader.h"
#include "system/SystemUtil.h"

namespace dressup {

namespace {
Ref<engine::NativeStage>& stageSlot() {
    static Ref<engine::NativeStage> stage;
    return stage;
}
}  // namespace

// Copies left to right and does not rescan inserted values. With pattern "{0}-{5}" and the one
// value "a b", {0} becomes a%20b; index 5 is not below size 1, so its brace and the rest are
// copied, giving "a%20b-{5}".
std::string fillTemplate(const std::string& pattern, const std::vector<std::string>& values) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size();) {
        if (pattern[i] == '{') {
            const auto close = pattern.find('}', i);
            if (close != std::string::npos && close > i + 1) {
                const std::string digits = pattern.substr(i + 1, close - i - 1);
                if (digits.find_first_not_of("0123456789") == std::string::npos) {
                    const auto index = std::stoul(digits);
                    if (index < values.size()) {
                        out += runtime::percentEncode(values[index]);
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        out += pattern[i++];
    }
    return out;
}

std::string hostFor(const char* cnKey, const char* intlKey) {
    return runtime::Settings::get(SystemUtil::isCN() ? cnKey : intlKey, "");
}

void applyNetworkSettings() {
    auto& limits = runtime::networkLimits();
    // The current limit is passed as the default, so an absent key changes nothing.
    limits.connectTimeoutMs =
        runtime::Settings::getInt(PublishingKeys::CONNECT_TIMEOUT_MS, limits.connectTimeoutMs);
    limits.totalTimeoutMs =
        runtime::Settings::getInt(PublishingKeys::TOTAL_TIMEOUT_MS, limits.totalTimeoutMs);
}

engine::NativeStage* publishingStage() {
    if (stageSlot()) return stageSlot().get();
    if (auto* host = engine::DisplayHost::current()) return &host->nativeStage();
    return nullptr;
}

void setPublishingStage(Ref<engine::NativeStage> stage) {
    stageSlot() = std::move(stage);
}

}  // namespace dressup
