// The measurements the program takes of the native stage at start: its reported size under each scale mode
// and the full-screen size. The native stage of the display engine implements it; tests use a fake.
#pragma once

#include <string>

namespace runtime {

class StageMetrics {
public:
    virtual ~StageMetrics() = default;

    /// "exactFit", "noBorder", "showAll" or "noScale"; the stage size reported afterwards follows it.
    virtual void setScaleMode(const std::string& mode) = 0;
    /// "TL", "T", "TR", "L", "R", "BL", "B", "BR" or "" (centre): where show-all leaves its bars.
    virtual void setAlign(const std::string& align) = 0;
    /// The scale mode and alignment in force, so that a measurement can put them back.
    virtual std::string scaleMode() const = 0;
    virtual std::string align() const = 0;
    /// The content size (the descriptor's, 480 x 800) under the three scaling modes; the window size in
    /// pixels under "noScale".
    virtual int stageWidth() const = 0;
    virtual int stageHeight() const = 0;
    /// Always the window size in pixels.
    virtual int fullScreenWidth() const = 0;
    virtual int fullScreenHeight() const = 0;
};

}  // namespace runtime
