// Pixelation in square blocks of blockSize x blockSize units: the object is drawn into a picture that
// small and shown scaled up without smoothing. Sizes up to one pixel leave the picture as it is. The block
// size can be tweened ("blockSize").
#pragma once

#include "engine/Tween.h"
#include "engine/filters/FragmentFilter.h"

namespace engine {

class MosaicFilter : public FragmentFilter, public TweenTarget {
public:
    explicit MosaicFilter(float blockSize = 1);

    float blockSize() const { return blockSize_; }
    /// Negative sizes count as 0.
    void setBlockSize(float size);

    std::optional<PropertyAccess> tweenProperty(const std::string& name) override;

protected:
    float resolution(float pixelsPerUnit) const override;
    bool smoothOutput() const override { return false; }
    void process(FilterPass&) override {}

private:
    float blockSize_;
};

}  // namespace engine
