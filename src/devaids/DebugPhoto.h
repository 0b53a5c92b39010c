// What the application frame wires for the developer aids: the debug photo hooks (a photo for the desktop
// tool on its "PHOTO" request and on the F2 key) and the start of the virtual joypad.
//
// The frame, once on the native stage:
//   if (debugPhotoEnabled()) _photoHooks = std::make_unique<DebugPhotoHooks>(nativeStage,
//       [this] { return getScreenBmpdata(); });       // getPhotoHandler() -> _photoHooks->getPhotoHandler()
//   initializeJoyPad(nativeStage);                     // MainFrame overrides initializeJoyPad with nothing
// UI thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/BitmapData.h"
#include "engine/NativeStage.h"
#include "runtime/EventDispatcher.h"

namespace dressup {

class VirtualCrossController;

/// The key that takes a debug photo (F2).
inline constexpr int PHOTO_KEY = 113;

/// Whether this run takes debug photos: debug mode (GameInfo::isDebug, from "ip.txt") and not on iOS.
bool debugPhotoEnabled();

/// The body of a debug photo: the application id as a UTF string (16-bit big-endian byte count, then the
/// UTF-8 bytes), then the PNG file. Throws std::length_error for an id over 65535 bytes.
std::vector<std::uint8_t> debugPhotoBody(const std::string& appId, std::span<const std::uint8_t> png);

/// The frame's debug photo hooks: made, they create the photo link (ServerMgr::getInstance()) and answer
/// its "PHOTO" and a key-up of PHOTO_KEY on the native stage with getPhotoHandler(); destroyed, they stop
/// listening. Make them only when debugPhotoEnabled().
class DebugPhotoHooks {
public:
    /// The screenshot to send: the frame's getScreenBmpdata(). Null when there is nothing to photograph.
    using ScreenshotSource = std::function<engine::Ref<engine::BitmapData>()>;

    DebugPhotoHooks(engine::NativeStage& stage, ScreenshotSource screenshot);
    ~DebugPhotoHooks();
    DebugPhotoHooks(const DebugPhotoHooks&) = delete;
    DebugPhotoHooks& operator=(const DebugPhotoHooks&) = delete;

    /// Takes the screenshot, encodes it as PNG and hands the photo body with GameInfo::app_id to the link's
    /// save(). Returns false, with a console line, when there was no picture or it could not be encoded.
    bool getPhotoHandler();

private:
    engine::Ref<engine::NativeStage> _stage;
    ScreenshotSource _screenshot;
    runtime::ScopedListener _photoListener;
    runtime::ListenerId _keyListener = 0;  // on the stage, which holds this aid: no strong handle
};

/// The frame's joypad start: when GameInfo::joyPadEnabled is "1", makes the joypad, gives it the key map of
/// GameInfo::joyPadSettings and adds it to the native stage. Returns it, or null when the joypad is off.
engine::Ref<VirtualCrossController> initializeJoyPad(engine::NativeStage& stage);

}  // namespace dressup
