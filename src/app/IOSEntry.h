// The program's entry object, which the start-up constructs and puts on the native stage: it fixes the
// design size at 480 x 800, measures the screen on the native stage and picks the preload animation for
// the device language ("zh-CN" exactly: the Chinese one; every other language: the international one).
// UI thread only.
#pragma once

#include <string>

#include "app/TargetEntry.h"
#include "runtime/StageMetrics.h"

namespace dressup {

class IOSEntry : public TargetEntry {
public:
    /// Measures `stage` (the native stage) and picks the animation for the device's language.
    explicit IOSEntry(runtime::StageMetrics& stage);

    /// The embedded animation for a device language, compared as written.
    static PreloadVideoClass preloadAnimationFor(const std::string& language);

    const char* typeName() const override { return "IOSEntry"; }
};

}  // namespace dressup
