/*
 * Turns the ad feed into banners and full-screen ads of one network. Joining the stage starts
 * loadConfig; applyConfig stores the feed's entries, picks the network as mode and dispatches
 * AD_MANAGER_GET_DATA_SUCCESS, whose listener caches an interstitial and places the banner. A
 * non-zero _errorCode, which is also the starting state, holds back placement, caching and
 * showing. The static functions forward to the newest manager or to one registered by id. Banners
 * and interstitials appear after a timer delay, so conditions are looked up again when it fires.
 */
#include "publishing/AdManager.h"

#include "engine/NativeStage.h"
#include "runtime/Notifications.h"

#include <algorithm>
#include <climits>

#include "engine/NativeStage.h"
#include "publishing/AdConfig.h"
#include "publishing/PublishingSettings.h"
#include "publishing/SdkBridge.h"
#include "publishing/SoundControl.h"
#include "resources/ResLoader.h"
#include "resources/ResManager.h"
#include "system/CallLater.h"
#include "system/GameInfo.h"
#include "system/Log.h"
#include "system/SystemUtil.h"

namespace dressup {

namespace {

// A null counts as missing, and other non-text values become their JSON text, so a percentage sent
// as the number 30 reads the same as "30".
std::optional<std::string> textField(const nlohmann::json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return std::nullopt;
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}

// The whole-number value of a percentage text ("100", "30"); 0 for anything else.
int percentValue(const std::optional<std::string>& text) {
    if (!text) return 0;
    try {
        // stoi reads the leading whole number: "30%" gives 30 and "0.5" gives 0. Text without a
        // number, or one beyond int, throws and gives 0.
        return std::stoi(*text);
    } catch (const std::exception&) {
        return 0;
    }
}

// Null when the extension is absent or unsupported here, so callers test the result. Timer
// callbacks call this again instead of keeping a pointer across the delay.
runtime::AdMobExtension* adMob() {
    auto& ext = runtime::extensions().adMob;
    return ext && ext->isSupported() ? ext.get() : nullptr;
}
runtime::BaiduAdExtension* baidu() {
    auto& ext = runtime::extensions().baidu;
    return ext && ext->isSupportedDevice() ? ext.get() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- class level

Ref<AdManager> AdManager::create(const std::string& id, const std::string& special) {
    // The constructor has already put the manager in serverControlled and made it the current one,
    // so it lives on even if the caller drops the returned reference.
    Ref<AdManager> manager =
        special == "baitong" ? Ref<AdManager>(runtime::make<BaitongAd>(id)) : runtime::make<AdManager>(id);
    return manager;
}

// AdManager::showBannerC reads the flag when the placement timer fires, so a banner still waiting
// for its delay is held back too.
void AdManager::disableBanner() {
    bannerDisabled = true;
    runtime::nativeNotifications().dispatchEventWith(BANNER_CHANGE);
}

void AdManager::enableBanner() {
    // The flag must be cleared before the banner is run, or the placement would find banners still
    // switched off.
    bannerDisabled = false;
    runBanner();
    runtime::nativeNotifications().dispatchEventWith(BANNER_CHANGE);
}

std::pair<float, float> AdManager::bannerSize(const std::string& type) {
    if (type == IAB_BANNER) return {468, 60};
    if (type == IAB_LEADERBOARD) return {728, 90};
    if (type == IAB_MRECT) return {300, 250};
    return {320, 50};
}

void AdManager::setBannerShown(bool shown) {
    // placeBanner removes the old banner before each placement; without this test, screens would
    // get a BANNER_CHANGE even when no banner had been up.
    if (shown == bannerShown_) return;
    bannerShown_ = shown;
    runtime::nativeNotifications().dispatchEventWith(BANNER_CHANGE);
}

std::optional<AdManager::BannerBand> AdManager::bannerBand() {
    if (!bannerShown_ || !instance) return std::nullopt;
    // The band is converted to window pixels through the native stage's content matrix, so a
    // manager off such a stage has no band to report.
    auto* native = dynamic_cast<engine::NativeStage*>(instance->stage());
    if (!native) return std::nullopt;
    std::string type = BANNER, v = instance->defaultBannerV;
    if (auto it = instance->adConfig.find(instance->mode); it != instance->adConfig.end()) {
        type = it->second.bannerType.value_or(BANNER);
        if (it->second.bannerV) v = *it->second.bannerV;
    }
    // The vertical word comes from the network's entry, else the manager's default, else GameInfo.
    // A word other than TOP or BOTTOM centres the band.
    if (v.empty()) v = GameInfo::bannerV();
    const auto [w, h] = bannerSize(type);
    // A banner wider than the stage shrinks in proportion, but a narrower one is not enlarged: 728
    // x 90 on a stage 364 wide gives a height of 45, while 320 x 50 on 640 stays 50.
    const float height = h * std::min(1.0f, native->stageWidth() / w);
    const float top = v == TOP      ? 0
                      : v == BOTTOM ? native->stageHeight() - height
                                    : (native->stageHeight() - height) / 2;
    const engine::Matrix& toWindow = native->contentMatrix();
    // Both edges are transformed, so the difference below carries the matrix's scale and the top
    // its offset.
    const float windowTop = toWindow.transform(0, top).y,
                windowBottom = toWindow.transform(0, top + height).y;
    return BannerBand{windowTop, windowBottom - windowTop};
}

void AdManager::runBanner(const std::string& bannerH, const std::string& bannerV) {
    if (instance) instance->placeBanner(bannerH, bannerV);
}

void AdManager::hideBanner() {
    if (instance) instance->removeBanner();
}

void AdManager::show(const std::string& id, const std::string& type) {
    const std::string key = id.empty() ? GameInfo::managedID() : id;
    if (type != "interst") return;
    // An id without a registered manager is ignored; find is used because operator[] would add an
    // empty reference to the registry.
    auto it = serverControlled.find(key);
    if (it != serverControlled.end()) it->second->showInterstitial();
}

void AdManager::moregames() {
    auto it = serverControlled.find(GameInfo::managedID());
    if (it != serverControlled.end()) it->second->showMoreGames();
}

void AdManager::preferVideo() {
    _useVideo = true;
}

void AdManager::resetForTests() {
    // The registry is emptied before the managers are taken down, so nothing that runs during
    // their removal finds them there. Pending banner timers hold a reference to their manager and
    // would otherwise still place a banner after the reset.
    auto managers = std::move(serverControlled);
    serverControlled.clear();
    for (auto& [id, m] : managers) {
        runtime::clearTimer(m->bannerTimer_);
        m->removeFromParent();
    }
    instance = nullptr;
    autoCache = true;
    _useVideo = false;
    interstitialAvaiable = true;
    bannerDisabled = false;
    bannerShown_ = false;
}

// ---------------------------------------------------------------- per manager

AdManager::AdManager(std::string id) : ad_id(std::move(id)) {
    defaultBannerH = GameInfo::bannerH();
    defaultBannerV = GameInfo::bannerV();
    // A second manager with the same id replaces the first. That may destroy the old one, whose
    // destructor clears instance if it was current, so instance is set after this line.
    serverControlled[ad_id] = Ref<AdManager>(this);
    instance = this;
    addEventListener(engine::DisplayObject::ADDED_TO_STAGE, [this](runtime::Event&) { onAddedToStage(); });
    addEventListener(AD_MANAGER_GET_DATA_SUCCESS, [this](runtime::Event&) {
        if (autoCache) cacheInterstitial();
        placeBanner();
    });
}

AdManager::~AdManager() {
    runtime::clearTimer(bannerTimer_);
    // A newer manager may have become current in the meantime; its pointer must survive the end of
    // an older one.
    if (instance == this) instance = nullptr;
}

void AdManager::onAddedToStage() {
    // Taking the manager off the stage and adding it again must not fetch the feed or listen for
    // SHOW_AD a second time.
    if (started_) return;
    started_ = true;
    if (engine::Stage* s = stage()) {
        showAdListener_ = runtime::listenScoped(*s, SHOW_AD, [](runtime::Event& e) {
            const std::string text = e.dataAs<std::string>();
            if (text.empty()) {
                showAD();
            } else {
                showAD(text);
            }
        });
    }
    trace2("loadAdconfig!!!!!!!!!!");
    loadConfig();
}

void AdManager::loadConfig() {
    // The callback's reference keeps the manager alive while the feed loads, even if it leaves the
    // registry and the stage.
    Ref<AdManager> self(this);
    ResManager::getResAsync(
        ad_id,
        [self](Ref<Res> res) {
            if (auto feed = runtime::dynamicRef<AdConfig>(res)) self->applyConfig(feed->config);
        },
        ResLoaderNames::DoubleThreading, resType<AdConfig>());
}

// Success is dispatched even for a feed with an error code: the listener's calls then stop at
// their own _errorCode tests. It goes out last because those calls need mode and adConfig to be
// set.
void AdManager::applyConfig(const nlohmann::json& feed) {
    _errorCode = feedErrorCode(feed);
    if (_errorCode == 0) {
        if (auto result = feed.find("result"); result != feed.end() && result->is_array()) {
            for (const auto& item : *result) {
                if (!item.is_object()) continue;
                AdNetworkEntry entry;
                entry.adtype = textField(item, "adtype").value_or("");
                entry.bannerKey = textField(item, "bannerKey");
                entry.interstitialKey = textField(item, "interstitialKey");
                entry.bannerPercent = textField(item, "bannerPercent");
                entry.interstitialPercent = textField(item, "interstitialPercent");
                entry.bannerType = textField(item, "bannerType");
                entry.bannerH = textField(item, "bannerH");
                entry.bannerV = textField(item, "bannerV");
                // Entries are keyed by network word, so a later item with the same adtype replaces
                // the earlier one.
                adConfig[entry.adtype] = entry;
            }
        }
        // Outside China without a usable AdMob extension no network is set up: mode stays empty,
        // and showBannerC and showInterstitial return on that.
        if (SystemUtil::isCN()) {
            setupNetwork(BAIDU);
        } else if (adMob()) {
            setupNetwork(ADMOB);
        }
    }
    dispatchEventWith(AD_MANAGER_GET_DATA_SUCCESS);
}

void AdManager::subscribe(runtime::EventDispatcher* network, const char* type,
                          std::function<void(runtime::Event&)> fn) {
    // The callbacks capture the manager as a bare pointer, so the scoped listeners are kept as its
    // members and end with it.
    networkListeners_.push_back(runtime::listenScoped(*network, type, std::move(fn)));
}

void AdManager::setupNetwork(const std::string& network) {
    mode = network;
    auto it = adConfig.find(network);
    // Without a banner key the network counts as not configured: the non-zero code set here stops
    // interstitials as well as banners, even if the entry has an interstitial key.
    if (it == adConfig.end() || !it->second.bannerKey) {
        _errorCode = 101;
        return;
    }
    // The banner key starts the network; the interstitial key is handed over with each load in
    // cacheInterstitial.
    const std::string key = *it->second.bannerKey;
    auto text = [](runtime::Event& e) { return e.dataAs<std::string>(); };
    if (network == BAIDU) {
        auto& ext = runtime::extensions().baidu;
        if (!ext) return;
        ext->setKeys(key);
        using B = runtime::BaiduAdExtension;
        subscribe(ext.get(), B::BANNER_LEAVE_APPLICATION,
                  [text](runtime::Event& e) { trace2("baidu banner leave application:", text(e)); });
        subscribe(ext.get(), B::INTERSTITIAL_RECEIVED,
                  [text](runtime::Event& e) { trace2("baidu interstitial received:", text(e)); });
        subscribe(ext.get(), B::INTERSTITIAL_FAILED,
                  [this, text](runtime::Event& e) { onNetworkFailure("获得baidu全屏广告失败：" + text(e)); });
        subscribe(ext.get(), B::BANNER_FAILED, [this, text](runtime::Event& e) {
            // Clearing the shown state announces the change, so screens can take back the band
            // reserved for a banner that never came.
            setBannerShown(false);
            onNetworkFailure("获得baidu banner广告失败：" + text(e));
        });
        subscribe(ext.get(), B::INTERSTITIAL_DISMISSED,
                  [this](runtime::Event&) { onInterstitialDismissed(); });
    } else {
        auto& ext = runtime::extensions().adMob;
        if (!ext) return;
        ext->initialise(key);
        using A = runtime::AdMobExtension;
        subscribe(ext.get(), A::FAILED_TO_RECEIVE_AD,
                  [this, text](runtime::Event& e) { onNetworkFailure("获得google广告失败：" + text(e)); });
        subscribe(ext.get(), A::RECEIVED_AD,
                  [text](runtime::Event& e) { trace2("admob received ad:", text(e)); });
        subscribe(ext.get(), A::SCREEN_PRESENTED,
                  [text](runtime::Event& e) { trace2("admob screen presented:", text(e)); });
        subscribe(ext.get(), A::SCREEN_DISMISSED, [this](runtime::Event&) { onInterstitialDismissed(); });
        subscribe(ext.get(), A::LEAVE_APPLICATION,
                  [text](runtime::Event& e) { trace2("admob leave application:", text(e)); });
    }
}

void AdManager::onNetworkFailure(const std::string& line) {
    trace2(line);
    dispatchEventWith(AD_MANAGER_GET_AD_FAIL);
}

// Frees the interstitial slot and loads the next ad. The sound and the new request wait for
// callLater, outside the network's own event dispatch, and the reference keeps the manager alive
// until then.
void AdManager::onInterstitialDismissed() {
    trace2("onInterstitialDismissEvent");
    if (!autoCache) return;
    interstitialAvaiable = true;
    Ref<AdManager> self(this);
    callLater([self] {
        resumeSound();
        self->cacheInterstitial();
    });
}

void AdManager::placeBanner(const std::string& bannerH, const std::string& bannerV) {
    trace2(">>>>>>>>>>>>>>>>runbanner!!!!_errorCode:" + std::to_string(_errorCode) + ">>>>>>>>>>>>>>>>>>>>>");
    // Defaults are stored before the error test, so a position asked for while the feed is still
    // loading is remembered. With empty defaults, a call with LEFT and TOP before delivery makes
    // the success listener's placeBanner() use LEFT and TOP.
    if (defaultBannerH.empty()) defaultBannerH = bannerH;
    if (defaultBannerV.empty()) defaultBannerV = bannerV;
    if (_errorCode != 0) return;
    removeBanner();
    // Dropping the pending timer makes the last of several calls within the delay win, with one
    // banner placed.
    runtime::clearTimer(bannerTimer_);
    const std::string h = bannerH.empty() ? defaultBannerH : bannerH;
    const std::string v = bannerV.empty() ? defaultBannerV : bannerV;
    Ref<AdManager> self(this);
    bannerTimer_ = runtime::setTimeout(BANNER_DELAY_MS, [self, h, v] {
        // The timer has fired, so its id is forgotten; a later clearTimer must not act on a spent
        // id.
        self->bannerTimer_ = 0;
        self->showBannerC(h, v);
    });
}

void AdManager::showBannerC(const std::string& h, const std::string& v) {
    // Tested when the timer fires and not when the placement was asked for, since the banner
    // switch can change during the delay.
    if (bannerDisabled || _errorCode != 0 || mode.empty() || !GameInfo::bannerAvaliable()) return;
    auto it = adConfig.find(mode);
    if (it == adConfig.end()) return;
    AdNetworkEntry& entry = it->second;
    trace2("[AdNetworkEntry " + entry.adtype + "]", mode, entry.adtype);
    // The words used are written back into the entry, from which bannerBand and the network calls
    // below read the position.
    if (!h.empty()) entry.bannerH = h;
    if (!v.empty()) entry.bannerV = v;
    // The banner percentage acts as a switch: "0", "1" or a missing value shows none, "2" and
    // above shows the banner.
    if (percentValue(entry.bannerPercent) <= 1) return;
    if (mode == ADMOB) {
        showAdMobBanner(entry);
    } else if (mode == BAIDU) {
        showBaiduBanner(entry);
    }
}

void AdManager::showAdMobBanner(const AdNetworkEntry& entry) {
    runtime::AdMobExtension* ext = adMob();
    if (!ext) return;
    const std::string type = entry.bannerType.value_or(BANNER);
    trace2("bannerType2: " + type);
    ext->showBanner(type, entry.bannerH.value_or(""), entry.bannerV.value_or(""), 0, 0);
    setBannerShown(true);
    // An AdMob interstitial that has finished loading comes up along with the banner, without
    // going through showInterstitial's percentage count.
    if (ext->isInterstitialReady()) ext->showPendingInterstitial();
}

void AdManager::showBaiduBanner(const AdNetworkEntry& entry) {
    const std::string type = entry.bannerType.value_or(BANNER);
    const std::string h = entry.bannerH.value_or(""), v = entry.bannerV.value_or("");
    trace2("showBaiduBanner: " + type + ":" + h + ":" + v);
    runtime::BaiduAdExtension* ext = baidu();
    if (!ext) return;
    const auto position = runtime::BaiduAdExtension::positionCode(composePosition(v, h));
    const auto typeCode = runtime::BaiduAdExtension::bannerTypeCode(type);
    // Position or type words without a code in the extension show nothing, and the shown state is
    // left as it was.
    if (!position || !typeCode) return;
    ext->showBanner(*typeCode, *position);
    setBannerShown(true);
}

std::string AdManager::composePosition(const std::string& vertical, const std::string& horizontal) {
    if (vertical == TOP) return "TOP_" + horizontal;
    if (vertical == CENTER) return "MIDDLE_" + horizontal;
    if (vertical == BOTTOM) return "BOTTOM_" + horizontal;
    return {};
}

// Does nothing before a network's entry exists. The shown state is cleared even when the extension
// is not available, so the band does not stay reserved.
void AdManager::removeBanner() {
    auto it = adConfig.find(mode);
    if (mode.empty() || it == adConfig.end()) return;
    if (it->second.adtype == ADMOB) {
        if (auto* ext = adMob()) ext->removeBanner();
    } else if (it->second.adtype == BAIDU) {
        if (auto* ext = baidu()) ext->hideBanner();
    }
    setBannerShown(false);
}

// interstitialAvaiable is one slot for the whole process: a request takes it and
// onInterstitialDismissed gives it back, so repeated calls in between start no second load. The
// cache flags are set even when the slot is taken, because showInterstitial chooses its network by
// them.
void AdManager::cacheInterstitial() {
    if (_errorCode != 0) return;
    auto it = adConfig.find(mode);
    const std::string key = it != adConfig.end() ? it->second.interstitialKey.value_or("") : "";
    if (mode == BAIDU) {
        _baiduIsCache = true;
        _admobIsCache = false;
        if (interstitialAvaiable && baidu()) {
            interstitialAvaiable = false;
            if (_useVideo) {
                baidu()->cacheVideo();
            } else {
                baidu()->cacheInterstitial(key);
            }
        }
    } else if (mode == ADMOB) {
        _admobIsCache = true;
        _baiduIsCache = false;
        if (interstitialAvaiable && adMob()) {
            interstitialAvaiable = false;
            adMob()->loadInterstitial(key, false);
        }
    }
}

// Each call adds the feed's percentage to currentCount, and ads start once it reaches 100. With 30
// the count runs 30, 60, 90, 120, so the fourth call is the first to go on. The count is not set
// back here, so later calls with a positive percentage go on as well.
void AdManager::showInterstitial() {
    if (_errorCode != 0 || mode.empty()) return;
    auto it = adConfig.find(mode);
    if (it == adConfig.end() || it->second.interstitialKey.value_or("").empty()) return;
    const int p = percentValue(it->second.interstitialPercent);
    if (p == 0) return;
    // Saturated: a huge percent from the feed must not wrap the counter below 100 and stop the ads.
    currentCount =
        static_cast<int>(std::clamp<long long>(static_cast<long long>(currentCount) + p, INT_MIN, INT_MAX));
    if (currentCount < 100) return;
    if (_admobIsCache && adMob()) {
        // Readiness is tested before the sound is paused, so an ad that has not loaded leaves the
        // game's sound alone.
        if (!adMob()->isInterstitialReady()) return;
        pauseSound();
        // The callback captures nothing and asks for the extension again, so it does not depend on
        // the manager still existing.
        runtime::setTimeout(INTERSTITIAL_DELAY_MS, [] {
            if (auto* ext = adMob()) ext->showPendingInterstitial();
        });
    } else if (_useVideo) {
        // The sound pauses only for an ad that will show: nothing would resume it otherwise.
        if (!baidu()) return;
        pauseSound();
        runtime::setTimeout(INTERSTITIAL_DELAY_MS, [] {
            if (auto* ext = baidu()) {
                engine::NativeStage* native = publishingStage();
                const int w = native ? native->fullScreenWidth() : 0,
                          h = native ? native->fullScreenHeight() : 0;
                ext->showVideo(3, {0, 0, w, h});
            }
        });
    } else if (_baiduIsCache && baidu() && baidu()->isInterstitialReady()) {
        pauseSound();
        runtime::setTimeout(INTERSTITIAL_DELAY_MS, [] {
            if (auto* ext = baidu()) ext->showInterstitial();
        });
    }
}

void AdManager::showMoreGames() {
    // A manager that is not on a stage still reaches the promotion's listeners through the
    // publishing stage.
    engine::Stage* s = stage();
    if (!s) s = publishingStage();
    if (s) s->dispatchEventWith(SHOW_CROSS_PROMOTION);
}

// ---------------------------------------------------------------- Baitong

void BaitongAd::loadConfig() {
    // Baitong needs no feed: code 0 opens placeBanner, whose timer then calls the override below.
    // Since mode stays empty, the inherited interstitial methods do nothing for this manager.
    _errorCode = 0;
    placeBanner();
}

void BaitongAd::showBannerC(const std::string& h, const std::string& v) {
    int position = DEFAULT_POSITION;
    auto& ext = runtime::extensions().baitong;
    if (!ext || !ext->isSupportedDevice()) return;
    if (v == TOP || v == CENTER || v == BOTTOM) {
        // The default position also stands when the vertical word is known but the combined word
        // has no code, for example with an empty horizontal word.
        if (auto code = runtime::BaiduAdExtension::positionCode(composePosition(v, h))) position = *code;
    }
    ext->showBanner(position);
    setBannerShown(true);
}

void BaitongAd::showMoreGames() {
    // Opens the network's own list in place of the SHOW_CROSS_PROMOTION event that the base class
    // dispatches.
    if (auto& ext = runtime::extensions().baitong; ext && ext->isSupportedDevice()) ext->moreApps();
}

}  // namespace dressup
