// A soft blur: three box blurs in a row (close to a Gaussian), of blurX x blurY units each way.
#pragma once

#include "engine/filters/FragmentFilter.h"

namespace engine {

class BlurFilter : public FragmentFilter {
public:
    /// Negative amounts count as 0.
    explicit BlurFilter(float blurX = 4, float blurY = 4);

    float blurX() const { return blurX_; }
    float blurY() const { return blurY_; }
    void setBlur(float blurX, float blurY);

protected:
    float padding() const override;
    void process(FilterPass& pass) override;

private:
    float blurX_, blurY_;
};

}  // namespace engine
