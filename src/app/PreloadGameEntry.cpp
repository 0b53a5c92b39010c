/*
 * Gathers three conditions, module, animation and font, and boots once when the last of them is
 * met.
 */
#include "app/PreloadGameEntry.h"

#include "app/MainFrame.h"
#include "resources/ResManager.h"

namespace dressup {

void PreloadGameEntry::onPreloadVideoStarted() {
    Ref<PreloadGameEntry> self(this);
    ResManager::getResAsync(MAIN_MODULE, [self](Ref<Res> module) {
        // Set even when the module failed to load, so a failure does not hold up the boot; only
        // prepareRoot needs a complete module.
        self->frame01Loaded_ = true;
        // The title's pictures and music decode while the animation still plays.
        if (module && module->state == ResState::LoadComplete) MainFrame::prepareRoot();
        self->requestBoot();
    });
}

void PreloadGameEntry::onVideoLastFrame() {
    animationEnd_ = true;
    requestBoot();
}

void PreloadGameEntry::onFontReady() {
    requestBoot();
}

void PreloadGameEntry::requestBoot() {
    if (frame01Loaded_ && animationEnd_ && fontReady()) boot(BUILD_LIST);
}

}  // namespace dressup
