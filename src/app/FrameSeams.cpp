/*
 * Supplies inert answers for the frame's service calls; only the GUI sound mapping and the
 * replaceable native alert have an effect. Callbacks passed to the promotion and photo requests
 * are dropped without being called.
 */
#include "app/FrameSeams.h"

#include "dressup/controls/GuiSounds.h"

namespace dressup::frameseams {

namespace {

// Created on first use, so it does not depend on static initialization order.
std::shared_ptr<NativeAlert>& alertSlot() {
    static std::shared_ptr<NativeAlert> alert;
    return alert;
}

}  // namespace

void setupScriptBridge() {}

Ref<engine::DisplayObject> createAdManager(const std::string&, const std::string&) {
    return nullptr;
}

void disableBanner() {}

void requestCrossPromotion(const std::string&, std::function<void(Ref<Res>)>) {}

Ref<engine::DisplayObject> makeCrossPromotionWindow(Ref<Res>) {
    return nullptr;
}

void showCrossPromotionWindow(engine::DisplayObject&) {}

void initializeSharing() {}
void mapGuiSounds() {
    GuiSounds::mapControls();
}

NativeAlert* nativeAlert() {
    // The slot keeps ownership: the pointer is good only until setNativeAlert replaces the alert,
    // unless the caller's side still shares it.
    return alertSlot().get();
}

void setNativeAlert(std::shared_ptr<NativeAlert> alert) {
    alertSlot() = std::move(alert);
}

void listenForPhotoRequests(std::function<void()>) {}
void sendPhoto(std::vector<std::uint8_t>) {}

Ref<engine::DisplayObject> createJoyPad(const std::string&) {
    return nullptr;
}

}  // namespace dressup::frameseams
