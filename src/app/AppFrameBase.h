// The application frame's base: the object on the native stage that looks after the application as a
// whole. Made, it sets up the publishing SDK (script bridge, desktop extensions, sharing) with the frame's
// screenshot, the sound manager's pause and resume and the joypad's switch as its hooks. Once attached it
// reports the page view "gameload", follows activation (from the state the application is already in on)
// and the back key (asking before it quits through the native alert), sets the native stage's scale mode,
// attaches the publishing SDK (the ad manager as its child, the cross-promotion feed and window), starts
// the joypad and, in debug mode, sends screenshots to the desktop tool. It lives for the whole run. UI
// thread only.
#pragma once

#include <memory>
#include <vector>

#include "devaids/DebugPhoto.h"
#include "engine/BitmapData.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/NativeStage.h"
#include "publishing/AdManager.h"

namespace dressup {

class AppFrameBase : public engine::Sprite {
public:
    AppFrameBase();
    ~AppFrameBase() override;

    /// The current frame, or null.
    static AppFrameBase* instance();
    /// The current frame's screenshot; null without a frame.
    static Ref<engine::BitmapData> screenshot();

    /// The cross-promotion window, once the promotion list has arrived.
    engine::DisplayObject* window() const;
    /// The ad manager, once attached.
    AdManager* adManager() const { return adManager_.get(); }

    const char* typeName() const override { return "AppFrameBase"; }

protected:
    /// Attachment, in order: page view, debug photo hooks, native application listeners, setupStage,
    /// initializeAd, initializeJoyPad. Layers above extend it.
    virtual void addedToStageHandler();
    virtual void setupStage();
    virtual void initializeAd();
    virtual void initializeJoyPad();
    /// The native layer drawn into an opaque black bitmap of the screen's size.
    virtual Ref<engine::BitmapData> getScreenBmpdata();
    virtual void onUserPressBack();
    virtual void exit();
    virtual void onActive();
    virtual void onDeactive();
    /// Takes a screenshot and sends it on the debug photo link (debug mode only).
    virtual void getPhotoHandler();
    /// The window changed size: the screen metrics are measured again; layers above follow them.
    virtual void onScreenResize();

    /// The native stage the frame is on (valid once attached).
    engine::NativeStage& nativeStage() const { return *nativeStage_; }

private:
    /// Once attached, acts on the activation state the application is already in.
    void followStartingActivation();
    void onKeyDown(runtime::Event& event);

    Ref<AdManager> adManager_;
    Ref<engine::NativeStage> nativeStage_;
    std::unique_ptr<DebugPhotoHooks> photoHooks_;
    runtime::ListenerId addedListener_ = 0;  // on itself: a handle would hold the frame alive
    runtime::ScopedListener resizeListener_;
    std::vector<runtime::ListenerId> nativeAppListeners_;
    bool askingToExit_ = false;  ///< the back key's exit question is open
};

}  // namespace dressup
