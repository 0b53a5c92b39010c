// The Baidu ad network: banners at numeric type and position codes, interstitials and full-screen video
// ads, and its events (data: the network's text). The codes are the extension's own; bannerTypeCode and
// positionCode give the constant named by a word. UI thread only.
#pragma once

#include <optional>
#include <string>

#include "runtime/EventDispatcher.h"

namespace runtime {

/// A rectangle in screen pixels (video ads).
struct AdRectangle {
    int x = 0, y = 0, width = 0, height = 0;
};

class BaiduAdExtension : public EventDispatcher {
public:
    static constexpr const char* BANNER_LEAVE_APPLICATION = "bannerLeaveApplication";
    static constexpr const char* INTERSTITIAL_RECEIVED = "interstitialReceived";
    static constexpr const char* INTERSTITIAL_FAILED = "interstitialFailed";
    static constexpr const char* BANNER_FAILED = "bannerFailed";
    static constexpr const char* INTERSTITIAL_DISMISSED = "interstitialDismissed";

    /// The banner type constants: "BANNER", "IAB_BANNER", "IAB_LEADERBOARD", "IAB_MRECT".
    static std::optional<int> bannerTypeCode(const std::string& word);
    /// The position constants: "TOP_LEFT", "TOP_CENTER", "TOP_RIGHT", "MIDDLE_LEFT", "MIDDLE_CENTER",
    /// "MIDDLE_RIGHT", "BOTTOM_LEFT", "BOTTOM_CENTER", "BOTTOM_RIGHT" (0 to 8 in this order).
    static std::optional<int> positionCode(const std::string& word);
    /// The word of a position constant ("" for unknown codes).
    static std::string positionWord(int code);
    static std::string bannerTypeWord(int code);

    virtual bool isSupportedDevice() const = 0;
    virtual void setKeys(const std::string& bannerKey) = 0;
    virtual void showBanner(int bannerType, int position) = 0;
    virtual void hideBanner() = 0;
    virtual void cacheInterstitial(const std::string& interstitialKey) = 0;
    virtual bool isInterstitialReady() const = 0;
    virtual void showInterstitial() = 0;
    virtual void cacheVideo() = 0;
    /// Shows a video ad of a kind (3: full screen) in a rectangle, whether or not one was cached.
    virtual void showVideo(int kind, const AdRectangle& rect) = 0;
};

}  // namespace runtime
