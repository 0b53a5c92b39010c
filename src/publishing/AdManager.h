// The ad manager: a native-layer object that, once on the stage, fetches the ad configuration feed and then
// places banners and full-screen interstitials (or video ads) through the network of the device's world
// (Baidu on Chinese devices, AdMob elsewhere). Class-level state is one per process: the registry of managers
// by id, the current manager, the interstitial slot, the banner switch, the video preference.
//
// The per-manager operations are runBanner -> placeBanner, hideBanner -> removeBanner, moregames ->
// showMoreGames (C++ cannot overload a static and a member function of the same name). UI thread only.
#pragma once

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/DisplayObjectContainer.h"
#include "runtime/Notifications.h"
#include "runtime/Timers.h"
#include "runtime/extensions/Extensions.h"

namespace dressup {

using runtime::Ref;

/// One network's entry of the ad feed; a missing field is nullopt.
struct AdNetworkEntry {
    std::string adtype;
    std::optional<std::string> bannerKey, interstitialKey, bannerPercent, interstitialPercent, bannerType,
        bannerH, bannerV;
};

class AdManager : public engine::Sprite {
public:
    static constexpr const char* ADMOB = "ADMOB";
    static constexpr const char* BAIDU = "BAIDU";
    static constexpr const char* LEFT = "LEFT";
    static constexpr const char* CENTER = "CENTER";
    static constexpr const char* RIGHT = "RIGHT";
    static constexpr const char* TOP = "TOP";
    static constexpr const char* BOTTOM = "BOTTOM";
    static constexpr const char* BANNER = "BANNER";
    static constexpr const char* IAB_BANNER = "IAB_BANNER";
    static constexpr const char* IAB_LEADERBOARD = "IAB_LEADERBOARD";
    static constexpr const char* IAB_MRECT = "IAB_MRECT";
    static constexpr const char* AD_MANAGER_GET_DATA_SUCCESS = "AD_MANAGER_GET_DATA_SUCCESS";
    static constexpr const char* AD_MANAGER_GET_AD_FAIL = "AD_MANAGER_GET_AD_FAIL";
    static constexpr const char* SHOW_AD = runtime::SHOW_AD;
    static constexpr const char* SHOW_CROSS_PROMOTION = runtime::SHOW_CROSS_PROMOTION;
    static constexpr double BANNER_DELAY_MS = 500;
    /// Dispatched on runtime::nativeNotifications() when banners are switched on or off and when a banner
    /// comes up or goes, so that screens keep their controls out of the banner's band (bannerBand).
    static constexpr const char* BANNER_CHANGE = "bannerChange";
    static constexpr double INTERSTITIAL_DELAY_MS = 500;

    // ---- class-level ----
    static inline std::map<std::string, Ref<AdManager>> serverControlled;
    static inline AdManager* instance = nullptr;
    static inline bool autoCache = true;
    static inline bool _useVideo = false;
    static inline bool interstitialAvaiable = true;
    static inline bool bannerDisabled = false;
    /// A banner was handed to a network and has not been removed since, nor reported failed.
    static bool bannerShown() { return bannerShown_; }

    /// "baitong": a BaitongAd for the id; anything else an AdManager. The new manager becomes the current
    /// one.
    static Ref<AdManager> create(const std::string& id, const std::string& special = "");
    /// The flag only: a banner already on screen stays.
    static void disableBanner();
    /// Clears the flag and runs the current manager's banner.
    static void enableBanner();
    static void runBanner(const std::string& bannerH = "", const std::string& bannerV = "");
    static void hideBanner();
    /// The width and height of a banner of a type word, in native-stage units (320 x 50 for "BANNER").
    static std::pair<float, float> bannerSize(const std::string& type);
    /// The band across the whole window that the banner covers while one is shown, in window pixels (its
    /// top and height), from the configured position and type; none while no banner is shown.
    struct BannerBand {
        float top = 0, height = 0;
    };
    static std::optional<BannerBand> bannerBand();
    /// For "interst": the manager registered under the id (empty: the managed id) shows an interstitial.
    static void show(const std::string& id = "", const std::string& type = "interst");
    /// The manager registered under the managed id shows its more-games.
    static void moregames();
    static void preferVideo();
    /// Test support only: forgets every manager and the class-level state.
    static void resetForTests();

    // ---- per manager ----
    explicit AdManager(std::string id);
    ~AdManager() override;

    std::string ad_id;
    int _errorCode = -1;
    std::string mode;
    std::map<std::string, AdNetworkEntry> adConfig;
    bool _admobIsCache = false;
    bool _baiduIsCache = false;
    int currentCount = 0;
    std::string defaultBannerH, defaultBannerV;

    void placeBanner(const std::string& bannerH = "", const std::string& bannerV = "");
    virtual void removeBanner();
    void cacheInterstitial();
    void showInterstitial();
    virtual void showMoreGames();

    /// Applies a parsed feed (what the feed's delivery does).
    void applyConfig(const nlohmann::json& feed);

    /// The position word of a vertical and a horizontal word ("TOP_CENTER", "MIDDLE_LEFT"); empty for a
    /// vertical word other than TOP, CENTER, BOTTOM.
    static std::string composePosition(const std::string& vertical, const std::string& horizontal);

    const char* typeName() const override { return "AdManager"; }

protected:
    virtual void loadConfig();
    virtual void showBannerC(const std::string& h, const std::string& v);

    /// Records whether a banner is up, announcing a change.
    static void setBannerShown(bool shown);

private:
    static inline bool bannerShown_ = false;

    void onAddedToStage();
    void setupNetwork(const std::string& network);
    void onInterstitialDismissed();
    void onNetworkFailure(const std::string& line);
    void showAdMobBanner(const AdNetworkEntry& entry);
    void showBaiduBanner(const AdNetworkEntry& entry);
    void subscribe(runtime::EventDispatcher* network, const char* type,
                   std::function<void(runtime::Event&)> fn);

    runtime::TimerId bannerTimer_ = 0;
    runtime::ScopedListener showAdListener_;  // on the stage
    std::vector<runtime::ScopedListener> networkListeners_;
    bool started_ = false;
};

class BaitongAd : public AdManager {
public:
    /// The position code used when the vertical word is none of TOP, CENTER, BOTTOM.
    static constexpr int DEFAULT_POSITION = 8;

    explicit BaitongAd(std::string id) : AdManager(std::move(id)) {}

    void removeBanner() override {}
    void showMoreGames() override;
    const char* typeName() const override { return "BaitongAd"; }

protected:
    void loadConfig() override;
    void showBannerC(const std::string& h, const std::string& v) override;
};

}  // namespace dressup
