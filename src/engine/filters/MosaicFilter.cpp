/*
 * Turns a block size into the scale of the offscreen picture; direct calls and tween steps share
 * one setter, so an unchanged size keeps the cached picture.
 */
#include "engine/filters/MosaicFilter.h"

#include <algorithm>

namespace engine {

MosaicFilter::MosaicFilter(float blockSize) : blockSize_(std::max(0.0f, blockSize)) {}

void MosaicFilter::setBlockSize(float size) {
    size = std::max(0.0f, size);
    if (size == blockSize_) return;
    blockSize_ = size;
    settingsChanged();
}

float MosaicFilter::resolution(float pixelsPerUnit) const {
    const float blockPixels = blockSize_ * pixelsPerUnit;
    // Blocks of 4 units at 2 pixels per unit cover 8 pixels, giving 1/8.
    return blockPixels <= 1 ? 1 : 1 / blockPixels;
}

std::optional<PropertyAccess> MosaicFilter::tweenProperty(const std::string& name) {
    if (name != "blockSize") return std::nullopt;
    return PropertyAccess{[this] { return blockSize_; }, [this](float v) { setBlockSize(v); }};
}

}  // namespace engine
