// The entry layer between the device entry and the preload: it passes the animation on unchanged.
#pragma once

#include "app/PreloadGameEntry.h"

namespace dressup {

class TargetEntry : public PreloadGameEntry {
public:
    explicit TargetEntry(PreloadVideoClass videoClass) : PreloadGameEntry(videoClass) {}
    const char* typeName() const override { return "TargetEntry"; }
};

}  // namespace dressup
