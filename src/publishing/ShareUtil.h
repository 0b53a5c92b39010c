// Saving and sharing the current photo: the one picture that can be saved or shared (the last snapshot),
// saved to the album (or, without one, offered in the save dialog), and shared as a 0.6 copy through WeChat
// on Chinese devices (from "temp.png" in the storage folder) and as a Facebook photo elsewhere.
// Everything static, UI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/BitmapData.h"
#include "runtime/EventDispatcher.h"
#include "runtime/Ref.h"

namespace dressup {

using runtime::Ref;

class ShareUtil {
public:
    ShareUtil() = delete;
    static constexpr float SHARE_SCALE = 0.6f;
    static constexpr const char* TEMP_FILE = "temp.png";
    /// The alert's message when a save failed (the picture is not in the album or the save folder).
    static constexpr const char* SAVE_FAILED = "照片没有保存成功";

    /// Chooses the watermark once (the double-size one on screens wider than 769 pixels; "no watermark" when
    /// the chosen one is missing), and sets sharing up for the device's world.
    static void initialize(Ref<engine::BitmapData> watermark = nullptr,
                           Ref<engine::BitmapData> watermark2x = nullptr);
    /// Takes the bitmap as the picture (the previous one released) and draws the watermark on it.
    static void snap(Ref<engine::BitmapData> bitmap);
    /// Saves the picture; false without one, or when the save failed (the alert then says so).
    static bool saveLocal();
    /// Shares a 0.6 copy of the picture; nothing without one.
    static void share();
    /// Releases the picture.
    static void clear();

    static engine::BitmapData* picture() { return picture_.get(); }
    static engine::BitmapData* shareCopy() { return copy_.get(); }
    static void resetForTests();

private:
    static inline Ref<engine::BitmapData> watermark_;
    static inline bool watermarkChosen_ = false;
    static inline Ref<engine::BitmapData> picture_;
    static inline Ref<engine::BitmapData> copy_;
    static inline bool agentInitialised_ = false;
};

/// The Facebook side of sharing: a photo post that waits for a login when needed. All log lines carry the
/// prefix "[SocialShareAgent] ".
class SocialShareAgent {
public:
    using Callback = std::function<void()>;

    static SocialShareAgent& getInstance();

    void init();
    void postPhotoFacebook(const std::string& message, Ref<engine::BitmapData> bitmap, Callback callback);
    void loginFacebook(Ref<engine::BitmapData> bitmap);

    engine::BitmapData* pendingPhoto() const { return pendingPhoto_.get(); }
    /// Test support only: forgets the pending request and the subscriptions.
    void resetForTests();

private:
    SocialShareAgent() = default;
    void log(const std::string& line) const;
    void subscribe();
    void callPending();

    Ref<engine::BitmapData> pendingPhoto_;
    std::string pendingMessage_;
    Callback pendingCallback_;
    bool loginSubscribed_ = false;
    std::vector<runtime::ScopedListener> listeners_;
};

}  // namespace dressup
