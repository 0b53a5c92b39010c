// The AdMob ad network as the program reaches it: banner placement by words, interstitial loading and
// showing, and the network's events. Implementations live above the runtime (desktop: not supported, or a
// simulation on the native layer). Events carry the network's text (std::string) as data. UI thread only.
#pragma once

#include <string>

#include "runtime/EventDispatcher.h"

namespace runtime {

class AdMobExtension : public EventDispatcher {
public:
    static constexpr const char* FAILED_TO_RECEIVE_AD = "onFailedToReceiveAd";
    static constexpr const char* RECEIVED_AD = "onReceiveAd";
    static constexpr const char* SCREEN_PRESENTED = "onPresentScreen";
    static constexpr const char* SCREEN_DISMISSED = "onDismissScreen";
    static constexpr const char* LEAVE_APPLICATION = "onLeaveApplication";

    /// Whether the network can run on this device; every other call is skipped by callers when not.
    virtual bool isSupported() const = 0;
    /// Sets the application's banner key.
    virtual void initialise(const std::string& bannerKey) = 0;
    /// Places a banner of a type word ("BANNER", "IAB_BANNER", ...) at horizontal and vertical words plus
    /// offsets in pixels.
    virtual void showBanner(const std::string& type, const std::string& horizontal,
                            const std::string& vertical, int xOffset, int yOffset) = 0;
    virtual void removeBanner() = 0;
    /// Starts loading an interstitial; "received" or "failed to receive" follows.
    virtual void loadInterstitial(const std::string& interstitialKey, bool showWhenLoaded) = 0;
    virtual bool isInterstitialReady() const = 0;
    /// Shows the loaded interstitial ("screen presented", then "screen dismissed" when it closes).
    virtual void showPendingInterstitial() = 0;
};

}  // namespace runtime
