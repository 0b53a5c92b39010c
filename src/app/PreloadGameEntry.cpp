#include "app/PreloadGameEntry.h"

#include "resources/ResManager.h"

namespace dressup {

void PreloadGameEntry::onPreloadVideoLoaded() {
    Ref<PreloadGameEntry> self(this);
    ResManager::getResAsync(MAIN_MODULE, [self](Ref<Res>) {
        self->frame01Loaded_ = true;
        self->requestBoot();
    });
}

void PreloadGameEntry::onVideoLastFrame() {
    animationEnd_ = true;
    requestBoot();
}

void PreloadGameEntry::requestBoot() {
    if (frame01Loaded_ && animationEnd_) boot(BUILD_LIST);
}

}  // namespace dressup
