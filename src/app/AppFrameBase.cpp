#include "app/AppFrameBase.h"

#include <climits>

#include "app/FrameSeams.h"
#include "publishing/Tracker.h"
#include "runtime/Capabilities.h"
#include "runtime/Files.h"
#include "runtime/KeyCodes.h"
#include "runtime/NativeApplication.h"
#include "runtime/Settings.h"
#include "runtime/URLLoader.h"
#include "skin/SoundManager.h"
#include "system/GameInfo.h"
#include "system/Locale.h"
#include "system/Log.h"
#include "system/Screen.h"
#include "system/SystemUtil.h"

namespace dressup {

namespace {

AppFrameBase* currentFrame = nullptr;

std::string percentEncode(const std::string& value) {
    return runtime::encodeForm({{"v", value}}).substr(2);
}

void replaceAll(std::string& text, const std::string& placeholder, const std::string& value) {
    for (auto at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + value.size()))
        text.replace(at, placeholder.size(), value);
}

}  // namespace

AppFrameBase::AppFrameBase() {
    if (auto* native = dynamic_cast<engine::NativeStage*>(stage())) {
        Screen::initialize(native->metrics(), true, false);
        GameInfo::isDebug = runtime::Files::existsApp("ip.txt");
    }
    currentFrame = this;
    frameseams::setupScriptBridge();
    addedListener_ = addEventListener("addedToStage", [this](runtime::Event&) { addedToStageHandler(); },
                                      {.priority = INT_MIN});
}

AppFrameBase::~AppFrameBase() {
    if (currentFrame == this) currentFrame = nullptr;
    if (auto* app = runtime::NativeApplication::instance())
        for (auto id : nativeAppListeners_) app->removeEventListener(id);
    if (nativeStage_)
        for (auto id : stageListeners_) nativeStage_->removeEventListener(id);
}

AppFrameBase* AppFrameBase::instance() {
    return currentFrame;
}

Ref<engine::BitmapData> AppFrameBase::screenshot() {
    return currentFrame ? currentFrame->getScreenBmpdata() : nullptr;
}

void AppFrameBase::addedToStageHandler() {
    removeEventListener(addedListener_);
    addedListener_ = 0;
    nativeStage_ = Ref<engine::NativeStage>(dynamic_cast<engine::NativeStage*>(stage()));
    if (!nativeStage_) throw std::logic_error("the application frame belongs on the native stage");

    trackView("gameload");

    if (GameInfo::isDebug && SystemUtil::platform() != "IOS") {
        frameseams::listenForPhotoRequests([this] { getPhotoHandler(); });
        stageListeners_.push_back(nativeStage_->addEventListener("keyUp", [this](runtime::Event& e) {
            auto* key = dynamic_cast<runtime::KeyboardEvent*>(&e);
            if (key && key->keyCode() == PHOTO_KEY) getPhotoHandler();
        }));
    }

    if (auto* app = runtime::NativeApplication::instance()) {
        nativeAppListeners_.push_back(
            app->addEventListener(runtime::ACTIVATE, [this](runtime::Event&) { onActive(); }));
        nativeAppListeners_.push_back(
            app->addEventListener(runtime::DEACTIVATE, [this](runtime::Event&) { onDeactive(); }));
        nativeAppListeners_.push_back(
            app->addEventListener("keyDown", [this](runtime::Event& e) { onKeyDown(e); }));
    }

    setupStage();
    initializeAd();
    initializeJoyPad();
}

void AppFrameBase::setupStage() {
    const std::string& mode = GameInfo::scaleMode;
    nativeStage_->setScaleMode(mode);
    nativeStage_->setAlign(mode == "exactFit" || mode == "noScale" ? "TL" : "T");
}

void AppFrameBase::initializeAd() {
    adManager_ = frameseams::createAdManager(GameInfo::managedID(), GameInfo::AD_provider);
    if (adManager_) addChild(adManager_);
    stageListeners_.push_back(nativeStage_->addEventListener(
        SHOW_CROSS_PROMOTION, [this](runtime::Event& e) { crossPromotionHandler(e); }));
    loadCP();
}

void AppFrameBase::initializeJoyPad() {
    if (GameInfo::joyPadEnabled != "1") return;
    if (auto joyPad = frameseams::createJoyPad(GameInfo::joyPadSettings)) nativeStage_->addChild(joyPad);
}

std::string AppFrameBase::crossPromotionURL() {
    const char* host =
        SystemUtil::language() == "zh-cn" ? PROMOTION_HOST_CN_SETTING : PROMOTION_HOST_INTL_SETTING;
    std::string path = CROSS_PROMOTION_PATH;
    const runtime::Capabilities& caps = runtime::capabilities();
    std::string version;
    if (auto* app = runtime::NativeApplication::instance())
        version = app->applicationDescriptor().versionNumber;
    replaceAll(path, "{0}", percentEncode(GameInfo::managedID()));
    replaceAll(path, "{1}", percentEncode(caps.os));
    replaceAll(path, "{2}", percentEncode(caps.language));
    replaceAll(path, "{3}", percentEncode(version));
    replaceAll(path, "{4}", percentEncode(GameInfo::pubChannel));
    return runtime::Settings::get(host, "") + path;
}

void AppFrameBase::loadCP() {
    Ref<AppFrameBase> self(this);
    frameseams::requestCrossPromotion(crossPromotionURL(),
                                      [self](Ref<Res> list) { self->fillCrossAd(list); });
}

void AppFrameBase::fillCrossAd(Ref<Res> list) {
    debug("fill");
    GameInfo::cpEnabled = true;
    window_ = frameseams::makeCrossPromotionWindow(list);
}

void AppFrameBase::crossPromotionHandler(runtime::Event&) {
    showPromotion();
}

void AppFrameBase::showPromotion() {
    if (!window_) return;  // the list has not arrived: nothing to show
    nativeStage_->addChild(window_);
    frameseams::showCrossPromotionWindow(*window_);
}

void AppFrameBase::onKeyDown(runtime::Event& event) {
    auto* key = dynamic_cast<runtime::KeyboardEvent*>(&event);
    if (!key || key->keyCode() != runtime::Keyboard::BACK) return;
    event.preventDefault();
    onUserPressBack();
}

void AppFrameBase::onUserPressBack() {
    frameseams::NativeAlert* alert = frameseams::nativeAlert();
    if (!alert) return;
    Ref<AppFrameBase> self(this);
    alert->show(i18n("退出游戏"), i18n("确认要退出游戏么？"), {i18n("确定"), i18n("取消")},
                [self](int index) {
                    if (index == 0) self->exit();
                });
}

void AppFrameBase::exit() {
    auto* app = runtime::NativeApplication::instance();
    if (!app) return;
    app->setSystemIdleMode("normal");
    app->exit(0);
}

void AppFrameBase::onActive() {
    SoundManager::resume();
}

void AppFrameBase::onDeactive() {
    SoundManager::pause();
}

Ref<engine::BitmapData> AppFrameBase::getScreenBmpdata() {
    auto bitmap =
        runtime::make<engine::BitmapData>(Screen::STAGE_WIDTH, Screen::STAGE_HEIGHT, false, 0xFF000000);
    if (!nativeStage_) return bitmap;  // not attached: nothing to draw yet
    bitmap->draw(*nativeStage_,
                 engine::Matrix::scaling(float(Screen::STAGE_WIDTH) / nativeStage_->stageWidth(),
                                         float(Screen::STAGE_HEIGHT) / nativeStage_->stageHeight()));
    return bitmap;
}

std::vector<std::uint8_t> AppFrameBase::photoBody(const std::string& appId,
                                                  const std::vector<std::uint8_t>& png) {
    const std::size_t length = std::min<std::size_t>(appId.size(), 0xFFFF);
    std::vector<std::uint8_t> body;
    body.reserve(2 + length + png.size());
    body.push_back(std::uint8_t(length >> 8));
    body.push_back(std::uint8_t(length & 0xFF));
    body.insert(body.end(), appId.begin(), appId.begin() + std::ptrdiff_t(length));
    body.insert(body.end(), png.begin(), png.end());
    return body;
}

void AppFrameBase::getPhotoHandler() {
    auto shot = getScreenBmpdata();
    if (!shot) return;
    frameseams::sendPhoto(photoBody(GameInfo::app_id, shot->encodePng()));
}

}  // namespace dressup
