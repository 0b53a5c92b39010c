// A native stage for tests: reports the content size under the scaling modes and the window size under
// "noScale", and records the calls made on it.
#pragma once

#include <string>
#include <vector>

#include "runtime/StageMetrics.h"

namespace dressup::testing {

class FakeStage : public runtime::StageMetrics {
public:
    FakeStage(int windowWidth, int windowHeight, int contentWidth = 480, int contentHeight = 800)
        : windowWidth_(windowWidth),
          windowHeight_(windowHeight),
          contentWidth_(contentWidth),
          contentHeight_(contentHeight) {}

    void setScaleMode(const std::string& mode) override {
        mode_ = mode;
        calls.push_back("scaleMode " + mode);
    }
    void setAlign(const std::string& align) override {
        align_ = align;
        calls.push_back("align " + align);
    }
    std::string scaleMode() const override { return mode_; }
    std::string align() const override { return align_; }
    /// The window changes size (a resize or a turn).
    void resize(int windowWidth, int windowHeight) {
        windowWidth_ = windowWidth;
        windowHeight_ = windowHeight;
    }
    int stageWidth() const override { return mode_ == "noScale" ? windowWidth_ : contentWidth_; }
    int stageHeight() const override { return mode_ == "noScale" ? windowHeight_ : contentHeight_; }
    int fullScreenWidth() const override { return windowWidth_; }
    int fullScreenHeight() const override { return windowHeight_; }

    std::vector<std::string> calls;

private:
    int windowWidth_, windowHeight_, contentWidth_, contentHeight_;
    std::string mode_ = "exactFit", align_ = "TL";
};

}  // namespace dressup::testing
