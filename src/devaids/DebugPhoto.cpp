/*
 * Turns a request from the photo link or a key release into a screenshot, encodes it as PNG and
 * passes it with the application id to ServerMgr, which frames and sends it. Creating the hooks
 * also creates the link, through ServerMgr::getInstance(). A separate function puts the virtual
 * joypad on the stage when the settings ask for it.
 */
#include "devaids/DebugPhoto.h"

#include "devaids/ServerEvent.h"
#include "devaids/ServerMgr.h"
#include "devaids/VirtualCrossController.h"
#include "runtime/ByteArray.h"
#include "runtime/KeyboardEvent.h"
#include "system/GameInfo.h"
#include "system/Log.h"
#include "system/SystemUtil.h"

namespace dressup {

bool debugPhotoEnabled() {
    return GameInfo::isDebug && SystemUtil::platform() != "IOS";
}

std::vector<std::uint8_t> debugPhotoBody(const std::string& appId, std::span<const std::uint8_t> png) {
    runtime::ByteArray body;
    body.writeUTF(appId);
    // The PNG gets no length of its own: it runs to the end of the frame, whose length save()
    // writes.
    body.writeBytes(png);
    return body.data();
}

DebugPhotoHooks::DebugPhotoHooks(engine::NativeStage& stage, ScreenshotSource screenshot)
    : _stage(&stage), _screenshot(std::move(screenshot)) {
    _photoListener = runtime::listenScoped(*ServerMgr::getInstance(), ServerEvent::PHOTO,
                                           [this](runtime::Event&) { getPhotoHandler(); });
    _keyListener = _stage->on<runtime::KeyboardEvent>(runtime::KEY_UP, [this](runtime::KeyboardEvent& e) {
        if (e.keyCode() == PHOTO_KEY) getPhotoHandler();
    });
}

DebugPhotoHooks::~DebugPhotoHooks() {
    // The key listener captures this and is not a scoped one, so it must be removed by hand.
    _stage->removeEventListener(_keyListener);
}

bool DebugPhotoHooks::getPhotoHandler() {
    engine::Ref<engine::BitmapData> shot = _screenshot ? _screenshot() : nullptr;
    if (!shot) {
        debug("PHOTO LINK: no screenshot to send");
        return false;
    }
    const std::vector<std::uint8_t> png = shot->encodePng();
    if (png.empty()) {
        debug("PHOTO LINK: the screenshot could not be encoded");
        return false;
    }
    // True means handed over, not delivered: without a connection the link drops the photo.
    ServerMgr::getInstance()->save(debugPhotoBody(GameInfo::app_id, png));
    return true;
}

engine::Ref<VirtualCrossController> initializeJoyPad(engine::NativeStage& stage) {
    if (GameInfo::joyPadEnabled != "1") return nullptr;
    auto joypad = runtime::make<VirtualCrossController>();
    VirtualCrossController::setupStyle(GameInfo::joyPadSettings);
    stage.addChild(joypad);
    return joypad;
}

}  // namespace dressup
