// The browser page's own extensions. A page has no ad network, store or phone sharing of its own: those say
// "not supported" and the callers take their "not supported" paths. Its alert is the dialog drawn on the
// native layer (a page's own dialogs would stop the frames), so the back key's exit question is asked as on
// a phone.
#include "publishing/backends/Extensions.h"
#include "publishing/backends/headless/SimulatedExtensions.h"

namespace dressup {

namespace {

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

runtime::ExtensionSet deviceExtensions() {
    runtime::ExtensionSet set;
    set.adMob = runtime::make<UnsupportedAdMob>();
    set.baidu = runtime::make<UnsupportedBaidu>();
    set.baitong = runtime::make<UnsupportedBaitong>();
    set.nativeUtility = simulatedExtensions().nativeUtility;
    set.socialShare = runtime::make<UnsupportedSocialShare>();
    set.chatShare = runtime::make<UnsupportedChatShare>();
    return set;
}

}  // namespace dressup
