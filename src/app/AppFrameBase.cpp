/*
 * Ties application-wide events to sound, screen metrics, screenshots and the exit question, in two
 * phases. Construction makes the frame the current one and hands out hooks that reach it only
 * through static functions. Being added to the stage then stores nativeStage_, which the set-up
 * steps and the resize handler use unchecked. Activation arrives both from application events and
 * from one direct call after set-up, and both routes end in the same virtual handlers.
 */
#include "app/AppFrameBase.h"

#include <climits>

#include "devaids/VirtualCrossController.h"
#include "publishing/FrameWiring.h"
#include "publishing/Tracker.h"
#include "runtime/Files.h"
#include "runtime/KeyCodes.h"
#include "runtime/KeyboardEvent.h"
#include "runtime/NativeApplication.h"
#include "runtime/extensions/Extensions.h"
#include "skin/SoundManager.h"
#include "system/GameInfo.h"
#include "system/Locale.h"
#include "system/Screen.h"

namespace dressup {

namespace {

AppFrameBase* currentFrame = nullptr;

}  // namespace

AppFrameBase::AppFrameBase() {
    if (auto* native = dynamic_cast<engine::NativeStage*>(stage())) {
        Screen::initialize(native->metrics(), true, false);
        GameInfo::isDebug = runtime::Files::existsApp("ip.txt");
    }
    currentFrame = this;
    // The hooks capture nothing, so they stay callable after the frame is gone; the screenshot
    // hook then answers null.
    publishing::setupFrame({.screenshot = [] { return AppFrameBase::screenshot(); },
                            .pauseSound = [] { SoundManager::pause(); },
                            .resumeSound = [] { SoundManager::resume(); },
                            .enableJoypad = [] { VirtualCrossController::enable(); },
                            .disableJoypad = [] { VirtualCrossController::disable(); }});
    // Both calls run at event time, so addedToStageHandler resolves to the most derived override.
    // In AppFrameGpu the engine therefore already exists when followStartingActivation reaches
    // onActive.
    addedListener_ = addEventListener(engine::DisplayObject::ADDED_TO_STAGE,
                                      [this](runtime::Event&) {
                                          addedToStageHandler();
                                          followStartingActivation();
                                      },
                                      {.priority = INT_MIN});
}

void AppFrameBase::followStartingActivation() {
    // The window's first focus comes long before the boot makes the frame, and the application reports a
    // state only when it changes: the frame takes the state it finds as the one just announced.
    auto* app = runtime::NativeApplication::instance();
    if (!app) return;
    if (app->isActive())
        onActive();
    else
        onDeactive();
}

AppFrameBase::~AppFrameBase() {
    // A newer frame may have taken the slot; destroying an older one must not clear it.
    if (currentFrame == this) currentFrame = nullptr;
    resizeListener_.reset();
    // These listeners capture a bare this, so they have to go before the frame does.
    if (auto* app = runtime::NativeApplication::instance())
        for (auto id : nativeAppListeners_) app->removeEventListener(id);
}

AppFrameBase* AppFrameBase::instance() {
    return currentFrame;
}

Ref<engine::BitmapData> AppFrameBase::screenshot() {
    return currentFrame ? currentFrame->getScreenBmpdata() : nullptr;
}

engine::DisplayObject* AppFrameBase::window() const {
    return publishing::promotionWindow();
}

void AppFrameBase::addedToStageHandler() {
    // Set-up runs once: putting the frame on a stage again does not repeat it or register the
    // listeners twice.
    removeEventListener(addedListener_);
    addedListener_ = 0;
    nativeStage_ = Ref<engine::NativeStage>(dynamic_cast<engine::NativeStage*>(stage()));
    if (!nativeStage_) throw std::logic_error("the application frame belongs on the native stage");

    trackView("gameload");

    // The hook calls the virtual getScreenBmpdata, so a derived frame sends its own picture.
    // Outside debug mode photoHooks_ stays null and getPhotoHandler does nothing.
    if (debugPhotoEnabled())
        photoHooks_ = std::make_unique<DebugPhotoHooks>(*nativeStage_, [this] { return getScreenBmpdata(); });

    if (auto* app = runtime::NativeApplication::instance()) {
        nativeAppListeners_.push_back(
            app->addEventListener(runtime::ACTIVATE, [this](runtime::Event&) { onActive(); }));
        nativeAppListeners_.push_back(
            app->addEventListener(runtime::DEACTIVATE, [this](runtime::Event&) { onDeactive(); }));
        nativeAppListeners_.push_back(
            app->addEventListener(runtime::KEY_DOWN, [this](runtime::Event& e) { onKeyDown(e); }));
    }

    setupStage();
    initializeAd();
    initializeJoyPad();
    resizeListener_ = runtime::listenScoped(*nativeStage_, engine::NativeStage::RESIZE,
                                            [this](runtime::Event&) { onScreenResize(); });
}

void AppFrameBase::onScreenResize() {
    Screen::remeasure(nativeStage_->metrics());
}

void AppFrameBase::setupStage() {
    const std::string& mode = GameInfo::scaleMode;
    nativeStage_->setScaleMode(mode);
    // Modes "exactFit" and "noScale" align to the top left corner; another mode, such as
    // "showAll", gets "T".
    nativeStage_->setAlign(mode == "exactFit" || mode == "noScale" ? "TL" : "T");
}

void AppFrameBase::initializeAd() {
    adManager_ = publishing::attachToFrame(*this, *nativeStage_);
}

void AppFrameBase::initializeJoyPad() {
    dressup::initializeJoyPad(*nativeStage_);
}

void AppFrameBase::onKeyDown(runtime::Event& event) {
    auto* key = dynamic_cast<runtime::KeyboardEvent*>(&event);
    if (!key || key->keyCode() != runtime::Keyboard::BACK) return;
    // Runs before the question, so the default action is suppressed even when no dialog can be
    // shown.
    event.preventDefault();
    onUserPressBack();
}

void AppFrameBase::onUserPressBack() {
    const Ref<runtime::NativeUtilityExtension>& alert = runtime::extensions().nativeUtility;
    if (!alert || !alert->isSupported()) return;  // no dialog: the back key is swallowed
    // One question at a time: presses while it is open would stack dialogs the player has to answer each.
    if (askingToExit_) return;
    askingToExit_ = true;
    // The callback holds a strong reference, keeping the frame alive until the player answers.
    Ref<AppFrameBase> self(this);
    alert->alert(i18n("退出游戏"), i18n("确认要退出游戏么？"), {i18n("确定"), i18n("取消")},
                 [self](int index) {
                     // Cleared for either answer, so the next back press can ask again. Index 0 is
                     // the first label, the confirming one.
                     self->askingToExit_ = false;
                     if (index == 0) self->exit();
                 });
}

void AppFrameBase::exit() {
    auto* app = runtime::NativeApplication::instance();
    if (!app) return;
    // Undoes the "keepAwake" that AppFrameGpu sets on activation.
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
    // Each axis is scaled on its own: a native stage 1080 wide drawn into a bitmap 540 wide gives
    // a horizontal factor of 0.5.
    bitmap->draw(*nativeStage_,
                 engine::Matrix::scaling(float(Screen::STAGE_WIDTH) / nativeStage_->stageWidth(),
                                         float(Screen::STAGE_HEIGHT) / nativeStage_->stageHeight()));
    return bitmap;
}

void AppFrameBase::getPhotoHandler() {
    if (photoHooks_) photoHooks_->getPhotoHandler();
}

}  // namespace dressup
