/*
 * Fixes the design size before the screen is measured, and hands the animation chosen by exact
 * language match to the base class, which plays it.
 */
#include "app/IOSEntry.h"

#include "runtime/Capabilities.h"
#include "runtime/PreloadAnimation.h"
#include "system/Screen.h"

namespace dressup {

IOSEntry::IOSEntry(runtime::StageMetrics& stage)
    : TargetEntry(preloadAnimationFor(runtime::capabilities().language)) {
    Screen::designW = 480;
    Screen::designH = 800;
    Screen::initialize(stage, true, true);
}

PreloadVideoClass IOSEntry::preloadAnimationFor(const std::string& language) {
    return runtime::preloadAnimation(language == "zh-CN");
}

}  // namespace dressup
