/*
 * Runs the preload screen from the moment the entry reaches the native stage until the game is
 * ready. Decoding, font arrival, resource failures, window resizes and the ready event come in
 * through callbacks in varying order, so the handlers record their state in flags and check those
 * of the others before acting. Subclasses decide through the hooks when to call boot, which ends
 * in creating the main frame. Layout is recomputed as a whole whenever a part appears or the
 * window changes.
 */
#include "app/VaskGameEntry.h"

#include <algorithm>

#include "app/GameSession.h"
#include "app/MainFrame.h"
#include "publishing/SimpleAnalysis.h"
#include "publishing/Tracker.h"
#include "resources/GameConfig.h"
#include "resources/ResLoader.h"
#include "resources/ResManager.h"
#include "runtime/Capabilities.h"
#include "runtime/Files.h"
#include "runtime/Frame.h"
#include "runtime/Notifications.h"
#include "runtime/Settings.h"
#include "runtime/Timers.h"
#include "system/GameInfo.h"
#include "system/Log.h"
#include "system/Screen.h"
#include "system/TextUtil.h"

namespace dressup {

namespace {

constexpr float LOADING_FONT_SIZE = 30;
constexpr float FAILURE_FONT_SIZE = 18;
constexpr std::uint32_t FAILURE_COLOR = 0xB00020;
// Side margin of the failure text; half of it serves as the vertical gap.
constexpr float FAILURE_MARGIN = 20;

}  // namespace

VaskGameEntry::VaskGameEntry(PreloadVideoClass videoClass)
    : videoClass_(videoClass), videoContainer_(runtime::make<engine::Sprite>()) {
    videoContainer_->setName("videoContainer");
    addedListener_ = addEventListener(engine::DisplayObject::ADDED_TO_STAGE,
                                      [this](runtime::Event&) { onAddedToStage(); });
}

VaskGameEntry::~VaskGameEntry() = default;

// Can run at any stage of loading, since parts that do not exist yet are skipped. The container is
// placed first because both texts take their position from it.
void VaskGameEntry::layOut() {
    const float width = float(Screen::screenWidth), height = float(Screen::screenHeight);
    if (bgShape_) {
        bgShape_->setWidth(width);
        bgShape_->setHeight(height);
    }
    if (videoObj_)
        videoContainer_->setPosition((width - videoContainer_->width()) / 2,
                                     (height - videoContainer_->height()) / 2);
    // The top of the text sits 100 above the animation's lower edge: a container at y 200 with
    // height 400 puts it at 500.
    if (loadingText_)
        loadingText_->setPosition((width - loadingText_->width()) / 2,
                                  videoContainer_->y() + videoContainer_->height() - 100);
    placeFailureText();
}

void VaskGameEntry::onAddedToStage() {
    // Makes the set-up below run once, even if the entry is added to a stage again.
    removeEventListener(addedListener_);
    addedListener_ = 0;
    nativeStage_ = Ref<engine::NativeStage>(dynamic_cast<engine::NativeStage*>(stage()));
    if (!nativeStage_) throw std::logic_error("the entry belongs on the native stage");
    gameReadyListener_ =
        runtime::listenScoped(*nativeStage_, runtime::GAME_READY, [this](runtime::Event&) { removeVideo(); });
    failureListener_ =
        runtime::listenScoped(ResManager::notifications(), ResManager::RESOURCE_FAILED,
                              [this](runtime::Event& e) { showFailure(e.dataAs<std::string>()); });

    Screen::initialize(nativeStage_->metrics(), true, false);
    // Only this combination makes fontReady_ false; otherwise it keeps its initial true and
    // nothing waits for a font.
    if (runtime::Settings::getBool(LATE_FONTS_SETTING, false) && !GameSession::hasAppFont()) {
        fontReady_ = false;
        fontListener_ = runtime::listenScoped(runtime::frameEvents(), runtime::ENTER_FRAME,
                                              [this](runtime::Event&) { watchFont(); });
    }
    // A window that changes size while the game loads (a browser settling its canvas, a phone turned) is
    // measured again at once, so that the frame the boot creates starts from the screen as it is.
    resizeListener_ =
        runtime::listenScoped(*nativeStage_, engine::NativeStage::RESIZE, [this](runtime::Event&) {
            Screen::remeasure(nativeStage_->metrics());
            layOut();
        });

    bgShape_ = runtime::make<engine::Quad>(float(Screen::screenWidth), float(Screen::screenHeight), 0xFFFFFF);
    bgShape_->setName("bgShape");
    nativeStage_->addChild(bgShape_);

    // Matches "win" anywhere in the system's name, ignoring case, so "Windows 10" starts no
    // tracker.
    if (text::toLower(runtime::capabilities().os).find("win") == std::string::npos)
        Tracker::initialize(runtime::Settings::get(Tracker::PROPERTY_ID_SETTING, ""));

    GameInfo::isDebug = runtime::Files::existsApp("ip.txt");

    // With no animation the set-up ends here: neither the preload hook nor the decoding runs.
    if (videoClass_.empty()) return;
    onPreloadVideoStarted();
    // The reference keeps the entry alive until the decoder calls back.
    Ref<VaskGameEntry> self(this);
    PreloadVideo::decode(videoClass_, [self](Ref<engine::MovieClip> clip, const std::string& error) {
        self->onVideoDecoded(std::move(clip), error);
    });
}

void VaskGameEntry::onVideoDecoded(Ref<engine::MovieClip> clip, const std::string& error) {
    // No player is made without a clip, so onLastFrame does not run after a failed decode.
    if (!clip) {
        showFailure("the preload animation (" + error + ")");
        return;
    }
    videoObj_ = clip;
    // The callback may capture a bare this because the entry owns the player, whose destructor
    // stops it listening.
    player_ = std::make_unique<PreloadPlayer>(clip, [this] { onLastFrame(); });
    onPreloadVideoLoaded();
    videoContainer_->addChild(videoObj_);
    nativeStage_->addChild(videoContainer_);
    layOut();
}

// Runs inside the player's frame handler, so the player is stopped here but not destroyed.
// animationEnd_ has to be set before removeVideo, which leaves the animation on the stage without
// it. If the game was ready first, that call also takes away the loading text just added.
void VaskGameEntry::onLastFrame() {
    showLoadingText();
    player_->stop();
    animationEnd_ = true;
    if (gameReady_) removeVideo();
    onVideoLastFrame();
}

// Looks in the fonts folder on every frame until a file is there, then stops listening. fontReady_
// must be true before the two text calls, which return early without it, and before onFontReady,
// whose override may start the boot.
void VaskGameEntry::watchFont() {
    if (!GameSession::hasAppFont()) return;
    fontListener_.reset();
    GameSession::installRuntimeFont();
    fontReady_ = true;
    if (animationEnd_) showLoadingText();
    refreshFailureText();
    onFontReady();
}

void VaskGameEntry::showLoadingText() {
    // The text is created once; an existing one is kept even after it has left the stage. A call
    // before the font is ready is made good by watchFont.
    if (loadingText_ || !nativeStage_ || !fontReady_) return;
    loadingText_ = runtime::make<engine::TextField>(0.0f, 0.0f, LOADING_TEXT, "", LOADING_FONT_SIZE);
    loadingText_->setName("loadingText");
    loadingText_->setAutoSize(engine::TextField::AutoSize::Both);
    nativeStage_->addChild(loadingText_);
    loadingText_->lines();  // lays the text out now, so that the box has the text's width
    layOut();
}

void VaskGameEntry::showFailure(const std::string& what) {
    debug("BOOT: could not load", what);
    // Once the game is ready a failure is only logged. Before that it is kept, even when there is
    // no font yet to show it with.
    if (!nativeStage_ || gameReady_) return;
    failures_.push_back("Could not load " + what);
    refreshFailureText();
}

void VaskGameEntry::refreshFailureText() {
    if (failures_.empty() || !fontReady_ || !nativeStage_ || gameReady_) return;
    std::string lines;
    // The line break goes before every line but the first, so two failures give two lines with no
    // empty one at the end.
    for (const auto& line : failures_) lines += (lines.empty() ? "" : "\n") + line;
    if (!failureText_) {
        failureText_ = runtime::make<engine::TextField>(float(Screen::screenWidth) - 2 * FAILURE_MARGIN, 0.0f,
                                                        "", "", FAILURE_FONT_SIZE, FAILURE_COLOR);
        failureText_->setName("failureText");
        failureText_->setAutoSize(engine::TextField::AutoSize::Vertical);
        failureBacking_ = runtime::make<engine::Quad>(1.0f, 1.0f, 0xFFFFFF);
        failureBacking_->setName("failureBacking");
    }
    failureText_->setText(lines);
    // The backing is added before the text so that the text is drawn over it.
    nativeStage_->addChild(failureBacking_);
    nativeStage_->addChild(failureText_);
    placeFailureText();
}

void VaskGameEntry::placeFailureText() {
    if (!failureText_) return;
    // The width is set before the text is laid out, since it decides the line breaks and so the
    // height measured below.
    failureText_->setBoxSize(float(Screen::screenWidth) - 2 * FAILURE_MARGIN, failureText_->boxHeight());
    failureText_->lines();  // lays the text out now, so that the box has the text's height
    const float height = failureText_->height();
    const float screenHeight = float(Screen::screenHeight);
    // Under the animation, whose last frame carries the wordmark down to its lower edge; where the screen
    // has no room there, at the screen's foot on a white backing, so that it stays readable over the frame.
    float y =
        videoObj_ ? videoContainer_->y() + videoContainer_->height() + FAILURE_MARGIN / 2 : screenHeight / 2;
    // Example: on a screen 800 high, a container at y 50 with height 700 gives y 760. A text 60
    // high would end at 820, past 790, so y becomes 730. That lies above the animation's edge at
    // 750, so the backing shows, from 720 down to 800. The maximum with 0 keeps the first lines
    // visible when the text is taller than the screen.
    if (y + height > screenHeight - FAILURE_MARGIN / 2)
        y = std::max(0.0f, screenHeight - height - FAILURE_MARGIN / 2);
    failureText_->setPosition(FAILURE_MARGIN, y);
    const bool overAnimation = videoObj_ && y < videoContainer_->y() + videoContainer_->height();
    failureBacking_->setVisible(overAnimation);
    const float backingTop = std::max(0.0f, y - FAILURE_MARGIN / 2);
    failureBacking_->setPosition(0, backingTop);
    failureBacking_->setWidth(float(Screen::screenWidth));
    failureBacking_->setHeight(screenHeight - backingTop);
}

// With a usable build list this runs twice: the first pass loads the list, and on success the
// second pass, called without a list, creates the frame. A missing name or file goes straight to
// the frame.
void VaskGameEntry::boot(std::optional<std::string> resTxt) {
    // Moving on makes currentStage differ from 1, so the delayed call gets past this branch. The
    // list name travels along in the closure.
    if (totalStages() == 2 && currentStage() == 1) {
        nextStage();
        Ref<VaskGameEntry> self(this);
        runtime::setTimeout(BOOT_RETRY_MS, [self, resTxt] { self->boot(resTxt); });
        return;
    }
    if (!resTxt || resTxt->empty() || !runtime::Files::existsApp(*resTxt)) {
        createMainFrame();
        return;
    }
    Ref<VaskGameEntry> self(this);
    ResManager::getResAsync(
        *resTxt,
        [self](Ref<Res> res) {
            const auto* config = dynamic_cast<GameConfig*>(res.get());
            // A resource that is null or not a GameConfig counts as a failed load. Any code other
            // than 0 is logged and no frame is created.
            const int code = config ? config->errorCode : GameConfig::LOAD_FAILED;
            if (code == 0)
                self->boot();
            else
                debug("error occured when loading resources:", code);
        },
        ResLoaderNames::DoubleThreading, resType<GameConfig>());
}

void VaskGameEntry::createMainFrame() {
    // From here on, resource failures no longer reach the preload screen; lines already shown stay
    // until the game is ready.
    stopWatchingFailures();
    mainFrame_ = runtime::make<MainFrame>();
    nativeStage_->addChild(mainFrame_);
}

void VaskGameEntry::stopWatchingFailures() {
    failureListener_.reset();
}

// Can run twice: on the ready event and again from onLastFrame if the animation was still playing.
// The first call then removes the background and leaves the animation; the second removes the
// animation.
void VaskGameEntry::removeVideo() {
    gameReady_ = true;
    // The parent check limits the statistics to one sending, because the container has no parent
    // after the first removal.
    if (animationEnd_ && videoContainer_->parent()) {
        videoContainer_->removeFromParent();
        SimpleAnalysis::getInstance().setAnalytics(GameInfo::managedID(),
                                                   GameInfo::managedID() + ".analysis");
    }
    if (bgShape_ && bgShape_->parent()) bgShape_->removeFromParent();
    // Cleared so that a later resize, which still runs layOut, skips the background.
    bgShape_ = nullptr;
    if (loadingText_ && loadingText_->parent()) {
        loadingText_->removeFromParent();
        loadingText_->setText("");
    }
    if (failureText_ && failureText_->parent()) failureText_->removeFromParent();
    if (failureBacking_ && failureBacking_->parent()) failureBacking_->removeFromParent();
}

}  // namespace dressup
