// The application frame's calls into services that later layers bring: the script bridge, the ad manager,
// the cross-promotion feed and window, sharing, the GUI click sounds of the game's controls, the native
// alert, the debug photo link and the joypad. Each entry point here is the one place the frame reaches that
// service; until its layer is wired in, the call does nothing (and says so where a result is expected: a null
// object, no alert), which is also the service's own "not available" answer. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/DisplayObject.h"
#include "resources/Res.h"

namespace dressup::frameseams {

/// The script bridge's set-up (the bridge's global object and functions).
void setupScriptBridge();
/// The ad manager for the game's id and provider: its native display object, or null without one.
Ref<engine::DisplayObject> createAdManager(const std::string& managedID, const std::string& provider);
void disableBanner();

/// Requests the promotion feed at `url` on the "DoubleThreading" queue with the promotion feed's type;
/// `onList` gets the resource when it arrives (never when it cannot be loaded).
void requestCrossPromotion(const std::string& url, std::function<void(Ref<Res>)> onList);
/// With the feed arrived: shows the promotion buttons and gift boxes and makes the promotion window with
/// the feed's entries; null without a window.
Ref<engine::DisplayObject> makeCrossPromotionWindow(Ref<Res> list);
/// Shows the window, which the frame has just put on top of the native stage.
void showCrossPromotionWindow(engine::DisplayObject& window);

/// The sharing service without watermark pictures.
void initializeSharing();
/// The GUI click sounds by control type: push buttons and category toggles one of the three clicks at
/// random, toggle buttons nothing; each once, from the start, at volume 65.
void mapGuiSounds();

/// The native alert of the native utility extension: a title, a message, button labels, and the index of
/// the pressed button.
class NativeAlert {
public:
    virtual ~NativeAlert() = default;
    virtual void show(const std::string& title, const std::string& message,
                      const std::vector<std::string>& buttons, std::function<void(int)> answer) = 0;
};
/// The alert where the extension is supported, else null (desktop without a simulated alert).
NativeAlert* nativeAlert();
/// Replaces the alert (the extension's desktop implementations; tests).
void setNativeAlert(std::shared_ptr<NativeAlert> alert);

/// The debug photo link: `onRequest` runs whenever the desktop tool asks for a photo.
void listenForPhotoRequests(std::function<void()> onRequest);
/// Frames and sends a photo message body on the debug photo link.
void sendPhoto(std::vector<std::uint8_t> body);

/// The virtual joypad configured with the settings, or null without one.
Ref<engine::DisplayObject> createJoyPad(const std::string& settings);

}  // namespace dressup::frameseams
