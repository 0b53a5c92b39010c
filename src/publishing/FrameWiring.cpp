/*
 * Ties the application frame to the publishing code and keeps the pieces that outlive both calls
 * in one function-local state. setupFrame stores the hooks before it fills the script bridge;
 * attachToFrame later records the stage and starts the feed request. The feed callback and the
 * show listener do not call each other: the first stores the window in the state, the second reads
 * it from there when the event comes.
 */
#include "publishing/FrameWiring.h"

#include "publishing/Managed.h"
#include "publishing/PublishingSettings.h"
#include "publishing/SdkBridge.h"
#include "publishing/ShareUtil.h"
#include "publishing/SoundControl.h"
#include "publishing/backends/Extensions.h"
#include "resources/ResLoader.h"
#include "resources/ResManager.h"
#include "runtime/Console.h"
#include "system/GameInfo.h"

namespace dressup::publishing {

namespace {
struct FrameState {
    Ref<CrossPromotionWindow> window;
    Ref<engine::NativeStage> stage;
    runtime::ScopedListener showListener;
};
FrameState& frameState() {
    static FrameState state;
    return state;
}

void onPromotionFeed(Ref<Res> res) {
    auto feed = runtime::dynamicRef<CrossPromotionConfig>(res);
    // A result that is null or of another type ends here, so no window is made and the buttons
    // keep their present visibility.
    if (!feed) return;
    runtime::console("fill");
    GameInfo::cpEnabled = true;
    Managed::updateAll(true);
    GiftBox::updateAll(true);
    auto window = runtime::make<CrossPromotionWindow>();
    window->setDataProvider(feed->dataProvider);
    frameState().window = window;
}
}  // namespace

void setupFrame(const FrameHooks& hooks) {
    if (!runtime::extensions().adMob) installExtensions();
    applyNetworkSettings();
    // An empty screenshot hook leaves the slot as it was, so setup() below can put the engine's
    // picture there; this must come before setup().
    if (hooks.screenshot) SDKAPI::screenshot = hooks.screenshot;
    SDKAPI::enableJoypad = hooks.enableJoypad;
    SDKAPI::disableJoypad = hooks.disableJoypad;
    soundControl().pause = hooks.pauseSound;
    soundControl().resume = hooks.resumeSound;
    SDKAPI::setup();
    ShareUtil::initialize(nullptr, nullptr);
}

Ref<AdManager> attachToFrame(engine::DisplayObjectContainer& frame, engine::NativeStage& nativeStage) {
    FrameState& s = frameState();
    s.stage = Ref<engine::NativeStage>(&nativeStage);
    setPublishingStage(s.stage);
    auto manager = AdManager::create(GameInfo::managedID(), GameInfo::AD_provider);
    frame.addChild(manager);
    AdManager::disableBanner();
    s.showListener = runtime::listenScoped(nativeStage, AdManager::SHOW_CROSS_PROMOTION, [](runtime::Event&) {
        FrameState& st = frameState();
        if (!st.window || !st.stage) return;
        st.stage->addChild(st.window);
        st.window->show();
    });
    ResManager::getResAsync(CPConfigNative::requestAddress(), onPromotionFeed,
                            ResLoaderNames::DoubleThreading, resType<CPConfigNative>());
    return manager;
}

CrossPromotionWindow* promotionWindow() {
    return frameState().window.get();
}

void resetFrameForTests() {
    FrameState& s = frameState();
    s.showListener.reset();
    if (s.window) s.window->removeFromParent();
    s = FrameState{};
    setPublishingStage(nullptr);
}

}  // namespace dressup::publishing
