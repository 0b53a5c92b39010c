#include "engine/filters/BlurFilter.h"

#include <algorithm>
#include <cmath>

#include "engine/filters/BoxBlur.h"

namespace engine {

namespace {
constexpr int PASSES = 3;
}

BlurFilter::BlurFilter(float blurX, float blurY)
    : blurX_(std::max(0.0f, blurX)), blurY_(std::max(0.0f, blurY)) {}

void BlurFilter::setBlur(float blurX, float blurY) {
    blurX_ = std::max(0.0f, blurX), blurY_ = std::max(0.0f, blurY);
    settingsChanged();
}

float BlurFilter::padding() const {
    return std::max(blurX_, blurY_);
}

void BlurFilter::process(FilterPass& pass) {
    // Three boxes of radius r spread about as far as one of radius 3r: each takes a third of the blur.
    const int rx = static_cast<int>(std::lround(blurX_ * pass.scaleX / PASSES));
    const int ry = static_cast<int>(std::lround(blurY_ * pass.scaleY / PASSES));
    for (int i = 0; i < PASSES; ++i) boxBlur(pass.pixels, pass.width, pass.height, rx, ry);
}

}  // namespace engine
