// The deployment settings the publishing code reads (deploy.properties, --set overrides), the native stage
// it draws on, and the filling of server address templates. UI thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/NativeStage.h"

namespace dressup {

using runtime::Ref;

struct PublishingKeys {
    static constexpr const char* AD_HOST_CN = "ad.host.cn";
    static constexpr const char* AD_HOST_INTL = "ad.host.intl";
    static constexpr const char* PROMOTION_HOST_CN = "promotion.host.cn";
    static constexpr const char* PROMOTION_HOST_INTL = "promotion.host.intl";
    static constexpr const char* PORTAL_HOST = "portal.host";
    static constexpr const char* WECHAT_APP_ID = "wechat.appId";
    static constexpr const char* FACEBOOK_APP_ID = "facebook.appId";
    static constexpr const char* WECHAT_SHARE_TITLE = "share.wechat.title";
    static constexpr const char* FACEBOOK_SHARE_MESSAGE = "share.facebook.message";
    static constexpr const char* CONNECT_TIMEOUT_MS = "net.connectTimeoutMs";
    static constexpr const char* TOTAL_TIMEOUT_MS = "net.totalTimeoutMs";
};

/// Replaces {0}, {1}, ... in `pattern` by the values, each percent-encoded (RFC 3986 unreserved characters
/// kept), so that no value can change the address's path or query structure. Unknown placeholders stay.
std::string fillTemplate(const std::string& pattern, const std::vector<std::string>& values);

/// The host setting for the device's world: the Chinese one on "zh-cn" devices, else the international one.
std::string hostFor(const char* cnKey, const char* intlKey);

/// Applies the network time-out settings to the runtime's URL loading.
void applyNetworkSettings();

/// The native stage the publishing objects draw on: the one set here, else the current display host's;
/// null when there is none.
engine::NativeStage* publishingStage();
void setPublishingStage(Ref<engine::NativeStage> stage);

}  // namespace dressup
