// The application frame's base: the object on the native stage that looks after the application as a
// whole. Once attached it reports the page view "gameload", follows activation and the back key (asking
// before it quits), sets the native stage's scale mode, creates the ad manager, loads the cross-promotion
// list and, in debug mode, sends screenshots to the desktop tool. It lives for the whole run. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/BitmapData.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/NativeStage.h"
#include "resources/Res.h"

namespace dressup {

class AppFrameBase : public engine::Sprite {
public:
    static constexpr const char* SHOW_CROSS_PROMOTION = "showCrossPromotion";
    /// The promotion feed's address on the promotion server.
    static constexpr const char* CROSS_PROMOTION_PATH = "/ad/get-ad.php?i={0}&o={1}&l={2}&v={3}&c={4}";
    static constexpr const char* PROMOTION_HOST_CN_SETTING = "promotion.host.cn";
    static constexpr const char* PROMOTION_HOST_INTL_SETTING = "promotion.host.intl";
    /// The key that takes a debug photo (F2).
    static constexpr int PHOTO_KEY = 113;

    AppFrameBase();
    ~AppFrameBase() override;

    /// The current frame, or null.
    static AppFrameBase* instance();
    /// The current frame's screenshot; null without a frame.
    static Ref<engine::BitmapData> screenshot();

    /// The promotion feed's address: the host for the device language, then the template filled with the
    /// managed id, the operating-system name, the device language as reported, the application version and
    /// the publishing channel, each percent-encoded.
    static std::string crossPromotionURL();
    /// A debug photo's message body: the application id as a 16-bit big-endian byte count and its UTF-8
    /// bytes, then the PNG bytes.
    static std::vector<std::uint8_t> photoBody(const std::string& appId,
                                               const std::vector<std::uint8_t>& png);

    /// The cross-promotion window, once the promotion list has arrived.
    engine::DisplayObject* window() const { return window_.get(); }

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
    virtual void loadCP();
    virtual void fillCrossAd(Ref<Res> list);
    virtual void showPromotion();
    virtual void crossPromotionHandler(runtime::Event& event);
    /// Takes a screenshot and sends it on the debug photo link.
    virtual void getPhotoHandler();

    /// The native stage the frame is on (valid once attached).
    engine::NativeStage& nativeStage() const { return *nativeStage_; }

private:
    void onKeyDown(runtime::Event& event);

    Ref<engine::DisplayObject> window_;
    Ref<engine::DisplayObject> adManager_;
    Ref<engine::NativeStage> nativeStage_;
    runtime::ListenerId addedListener_ = 0;
    std::vector<runtime::ListenerId> nativeAppListeners_, stageListeners_;
};

}  // namespace dressup
