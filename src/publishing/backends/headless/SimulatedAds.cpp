// The simulated ad networks: labelled banners and full-screen ads on the native layer, loads that succeed or
// fail after a delay (SimulatedExtensions.h lists the settings).
#include <utility>

#include "publishing/backends/headless/SimulatedExtensions.h"
#include "publishing/backends/headless/SimulatedViews.h"
#include "runtime/Console.h"
#include "runtime/Timers.h"

namespace dressup::simulated {

namespace {

/// What every simulated network has: one banner slot, one full-screen panel at a time and an interstitial
/// that loads after the simulated delay. `self` is the network itself, held while a load or a panel waits.
class SimulatedNetwork {
protected:
    explicit SimulatedNetwork(runtime::EventDispatcher& self) : self_(self) {}

    /// After loadDelay(): `failed` (data: the reason) when loads fail, else an interstitial is ready and
    /// `received` (data: "interstitial").
    void loadLater(const char* received, const char* failed) {
        Ref<runtime::EventDispatcher> keep(&self_);
        runtime::setTimeout(loadDelay(), [this, keep, received, failed] {
            if (loadsFail()) {
                self_.dispatchEventWith(failed, false, std::string("no fill (simulated)"));
            } else {
                ready_ = true;
                self_.dispatchEventWith(received, false, std::string("interstitial"));
            }
        });
    }
    /// Uses up the loaded interstitial; false when none is ready.
    bool takeReady() { return std::exchange(ready_, false); }
    bool ready() const { return ready_; }

    /// Opens a full-screen panel; its close button removes it, then `dismissed` is dispatched (none if null).
    void openPanel(const std::string& name, const std::string& caption, const char* dismissed) {
        Ref<runtime::EventDispatcher> keep(&self_);
        panel_ = fullScreenPanel(name, caption, [this, keep, dismissed] {
            if (panel_) panel_->removeFromParent(true);
            panel_.reset();
            if (dismissed) self_.dispatchEventWith(dismissed, false, std::string("interstitial"));
        });
    }

    /// Shows the banner at a position code of the Baidu family ("BOTTOM_CENTER", ...).
    void showBannerAt(const std::string& network, const std::string& type, int position) {
        const std::string word = runtime::BaiduAdExtension::positionWord(position);
        const auto split = word.find('_');
        const std::string v = word.substr(0, split),
                          h = split == std::string::npos ? "" : word.substr(split + 1);
        banner_.show(network, type, h, v == "MIDDLE" ? "CENTER" : v);
    }

    BannerSlot banner_;

private:
    runtime::EventDispatcher& self_;
    Ref<engine::Sprite> panel_;
    bool ready_ = false;
};

class SimulatedAdMob : public runtime::AdMobExtension, SimulatedNetwork {
public:
    SimulatedAdMob() : SimulatedNetwork(static_cast<runtime::EventDispatcher&>(*this)) {}
    bool isSupported() const override { return true; }
    void initialise(const std::string&) override { runtime::console("SIM: AdMob initialised"); }
    void showBanner(const std::string& type, const std::string& h, const std::string& v, int, int) override {
        banner_.show("AdMob", type, h, v);
    }
    void removeBanner() override { banner_.hide(); }
    void loadInterstitial(const std::string&, bool) override { loadLater(RECEIVED_AD, FAILED_TO_RECEIVE_AD); }
    bool isInterstitialReady() const override { return ready(); }
    void showPendingInterstitial() override {
        if (!takeReady()) return;
        openPanel("interstitial", "AdMob interstitial (simulated)", SCREEN_DISMISSED);
        ++simulationRecord().interstitialsShown;
        dispatchEventWith(SCREEN_PRESENTED, false, std::string("interstitial"));
    }
};

class SimulatedBaidu : public runtime::BaiduAdExtension, SimulatedNetwork {
public:
    SimulatedBaidu() : SimulatedNetwork(static_cast<runtime::EventDispatcher&>(*this)) {}
    bool isSupportedDevice() const override { return true; }
    void setKeys(const std::string&) override { runtime::console("SIM: Baidu keys set"); }
    void showBanner(int type, int position) override {
        showBannerAt("Baidu", bannerTypeWord(type), position);
    }
    void hideBanner() override { banner_.hide(); }
    void cacheInterstitial(const std::string&) override {
        loadLater(INTERSTITIAL_RECEIVED, INTERSTITIAL_FAILED);
    }
    bool isInterstitialReady() const override { return ready(); }
    void showInterstitial() override {
        if (!takeReady()) return;
        openPanel("interstitial", "Baidu interstitial (simulated)", INTERSTITIAL_DISMISSED);
        ++simulationRecord().interstitialsShown;
    }
    void cacheVideo() override { runtime::console("SIM: Baidu video cached"); }
    void showVideo(int, const runtime::AdRectangle&) override {
        openPanel("interstitial", "Baidu video ad (simulated)", INTERSTITIAL_DISMISSED);
        ++simulationRecord().videosShown;
    }
};

class SimulatedBaitong : public runtime::BaitongExtension, SimulatedNetwork {
public:
    SimulatedBaitong() : SimulatedNetwork(static_cast<runtime::EventDispatcher&>(*this)) {}
    bool isSupportedDevice() const override { return true; }
    void showBanner(int position) override { showBannerAt("Baitong", "BANNER", position); }
    void moreApps() override { openPanel("baitongMoreApps", "Baitong more apps (simulated)", nullptr); }
};

}  // namespace

void addSimulatedAds(runtime::ExtensionSet& set) {
    set.adMob = runtime::make<SimulatedAdMob>();
    set.baidu = runtime::make<SimulatedBaidu>();
    set.baitong = runtime::make<SimulatedBaitong>();
}

}  // namespace dressup::simulated
