/*
 * Supplies a complete set of do-nothing extensions, so that callers can hold and call each one
 * without testing for null. The support queries answer false, the actions return without effect,
 * and none of them dispatches an event. Code that waits for a result therefore has to ask about
 * support first.
 */
#include "publishing/backends/UnsupportedExtensions.h"

namespace dressup {

namespace {

// A load here ends in neither a received nor a failed event, and isInterstitialReady stays false
// however often one is requested.
class UnsupportedAdMob : public runtime::AdMobExtension {
public:
    bool isSupported() const override { return false; }
    void initialise(const std::string&) override {}
    void showBanner(const std::string&, const std::string&, const std::string&, int, int) override {}
    void removeBanner() override {}
    void loadInterstitial(const std::string&, bool) override {}
    bool isInterstitialReady() const override { return false; }
    void showPendingInterstitial() override {}
};

// showVideo and showInterstitial return at once with no dismissal event, so anything paused for
// the ad would not be resumed by one.
class UnsupportedBaidu : public runtime::BaiduAdExtension {
public:
    bool isSupportedDevice() const override { return false; }
    void setKeys(const std::string&) override {}
    void showBanner(int, int) override {}
    void hideBanner() override {}
    void cacheInterstitial(const std::string&) override {}
    bool isInterstitialReady() const override { return false; }
    void showInterstitial() override {}
    void cacheVideo() override {}
    void showVideo(int, const runtime::AdRectangle&) override {}
};

class UnsupportedBaitong : public runtime::BaitongExtension {
public:
    bool isSupportedDevice() const override { return false; }
    void showBanner(int) override {}
    void moreApps() override {}
};

class UnsupportedNativeUtility : public runtime::NativeUtilityExtension {
public:
    bool isSupported() const override { return false; }
    // The callback is dropped without being called, so work that must happen cannot be left to the
    // alert's answer.
    void alert(const std::string&, const std::string&, const std::vector<std::string>&,
               std::function<void(int)>) override {}
    bool openStorePage(const std::string&) override { return false; }
};

// Authentication changes no state: isFacebookAuthenticated still answers false afterwards, and a
// photo handed to postPhotoToFacebook is ignored.
class UnsupportedSocialShare : public runtime::SocialShareExtension {
public:
    bool isSupported() const override { return false; }
    bool isFacebookSupported() const override { return false; }
    void initFacebook(const std::string&, const std::string&) override {}
    bool isFacebookAuthenticated() const override { return false; }
    void authenticateWithFacebook(const std::string&) override {}
    void postPhotoToFacebook(const std::string&, const runtime::DecodedImage&) override {}
};

class UnsupportedChatShare : public runtime::ChatShareExtension {
public:
    bool isSupported() const override { return false; }
    void registerApp(const std::string&) override {}
    void sendImage(const std::string&, const std::string&, int) override {}
};

}  // namespace

runtime::ExtensionSet unsupportedExtensions() {
    runtime::ExtensionSet set;
    set.adMob = runtime::make<UnsupportedAdMob>();
    set.baidu = runtime::make<UnsupportedBaidu>();
    set.baitong = runtime::make<UnsupportedBaitong>();
    set.nativeUtility = runtime::make<UnsupportedNativeUtility>();
    set.socialShare = runtime::make<UnsupportedSocialShare>();
    set.chatShare = runtime::make<UnsupportedChatShare>();
    return set;
}

}  // namespace dressup
