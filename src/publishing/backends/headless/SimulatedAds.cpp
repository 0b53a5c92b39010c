// The simulated ad networks: labelled banners and full-screen ads on the native layer, loads that succeed or
// fail after a delay (SimulatedExtensions.h lists the settings).
#include "publishing/backends/headless/SimulatedExtensions.h"
#include "publishing/backends/headless/SimulatedViews.h"
#include "runtime/Console.h"
#include "runtime/Timers.h"

namespace dressup::simulated {

namespace {

class SimulatedAdMob : public runtime::AdMobExtension {
public:
    bool isSupported() const override { return true; }
    void initialise(const std::string&) override { runtime::console("SIM: AdMob initialised"); }
    void showBanner(const std::string& type, const std::string& h, const std::string& v, int, int) override {
        banner_.show("AdMob", type, h, v);
    }
    void removeBanner() override { banner_.hide(); }
    void loadInterstitial(const std::string&, bool) override {
        Ref<SimulatedAdMob> self(this);
        runtime::setTimeout(loadDelay(), [self] {
            if (loadsFail()) {
                self->dispatchEventWith(FAILED_TO_RECEIVE_AD, false, std::string("no fill (simulated)"));
            } else {
                self->ready_ = true;
                self->dispatchEventWith(RECEIVED_AD, false, std::string("interstitial"));
            }
        });
    }
    bool isInterstitialReady() const override { return ready_; }
    void showPendingInterstitial() override {
        if (!ready_) return;
        ready_ = false;
        Ref<SimulatedAdMob> self(this);
        panel_ = fullScreenPanel("interstitial", "AdMob interstitial (simulated)", [self] { self->close(); });
        ++simulationRecord().interstitialsShown;
        dispatchEventWith(SCREEN_PRESENTED, false, std::string("interstitial"));
    }

private:
    void close() {
        if (panel_) panel_->removeFromParent(true);
        panel_.reset();
        dispatchEventWith(SCREEN_DISMISSED, false, std::string("interstitial"));
    }
    BannerSlot banner_;
    Ref<engine::Sprite> panel_;
    bool ready_ = false;
};

class SimulatedBaidu : public runtime::BaiduAdExtension {
public:
    bool isSupportedDevice() const override { return true; }
    void setKeys(const std::string&) override { runtime::console("SIM: Baidu keys set"); }
    void showBanner(int type, int position) override {
        const std::string word = positionWord(position);
        const auto split = word.find('_');
        const std::string v = word.substr(0, split), h = word.substr(split + 1);
        banner_.show("Baidu", bannerTypeWord(type), h, v == "MIDDLE" ? "CENTER" : v);
    }
    void hideBanner() override { banner_.hide(); }
    void cacheInterstitial(const std::string&) override {
        Ref<SimulatedBaidu> self(this);
        runtime::setTimeout(loadDelay(), [self] {
            if (loadsFail()) {
                self->dispatchEventWith(INTERSTITIAL_FAILED, false, std::string("no fill (simulated)"));
            } else {
                self->ready_ = true;
                self->dispatchEventWith(INTERSTITIAL_RECEIVED, false, std::string("interstitial"));
            }
        });
    }
    bool isInterstitialReady() const override { return ready_; }
    void showInterstitial() override {
        if (!ready_) return;
        ready_ = false;
        open("Baidu interstitial (simulated)");
        ++simulationRecord().interstitialsShown;
    }
    void cacheVideo() override { runtime::console("SIM: Baidu video cached"); }
    void showVideo(int, const runtime::AdRectangle&) override {
        open("Baidu video ad (simulated)");
        ++simulationRecord().videosShown;
    }

private:
    void open(const std::string& caption) {
        Ref<SimulatedBaidu> self(this);
        panel_ = fullScreenPanel("interstitial", caption, [self] {
            if (self->panel_) self->panel_->removeFromParent(true);
            self->panel_.reset();
            self->dispatchEventWith(INTERSTITIAL_DISMISSED, false, std::string("interstitial"));
        });
    }
    BannerSlot banner_;
    Ref<engine::Sprite> panel_;
    bool ready_ = false;
};

class SimulatedBaitong : public runtime::BaitongExtension {
public:
    bool isSupportedDevice() const override { return true; }
    void showBanner(int position) override {
        const std::string word = runtime::BaiduAdExtension::positionWord(position);
        const auto split = word.find('_');
        const std::string v = word.substr(0, split),
                          h = split == std::string::npos ? "" : word.substr(split + 1);
        banner_.show("Baitong", "BANNER", h, v == "MIDDLE" ? "CENTER" : v);
    }
    void moreApps() override {
        Ref<SimulatedBaitong> self(this);
        panel_ = fullScreenPanel("baitongMoreApps", "Baitong more apps (simulated)", [self] {
            if (self->panel_) self->panel_->removeFromParent(true);
            self->panel_.reset();
        });
    }

private:
    BannerSlot banner_;
    Ref<engine::Sprite> panel_;
};

}  // namespace

void addSimulatedAds(runtime::ExtensionSet& set) {
    set.adMob = runtime::make<SimulatedAdMob>();
    set.baidu = runtime::make<SimulatedBaidu>();
    set.baitong = runtime::make<SimulatedBaitong>();
}

}  // namespace dressup::simulated
