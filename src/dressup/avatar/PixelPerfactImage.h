// A worn item's picture that catches touches only where it is drawn: the bounds test first, then the
// picture's own pixel under the point, so the transparent parts of a layer let touches through to the layers
// below. UI thread only.
#pragma once

#include "engine/DisplayObjectContainer.h"
#include "engine/Quad.h"
#include "resources/TextureRes.h"

namespace dressup {

class PixelPerfactImage : public engine::Sprite {
public:
    /// One picture of the resource's texture at the origin, the sprite scaled by 1 / scaleFactor. Throws
    /// std::invalid_argument when the resource is null or has no texture.
    PixelPerfactImage(Ref<TextureRes> res, float scaleFactor);

    /// This sprite when the point lies within its bounds on a pixel that is not fully transparent; null
    /// otherwise (and while invisible or untouchable).
    engine::DisplayObject* hitTest(engine::Point local) override;
    /// Whether the picture's pixel at a local point is drawn (alpha above zero). A trimmed texture's point is
    /// first moved by the frame's offset into the stored region, so the margins the trimming cut away read
    /// as transparent and no other pixel is read in their place.
    bool opaqueAt(engine::Point local) const;

    engine::Image& image() const { return *image_; }
    const char* typeName() const override { return "PixelPerfactImage"; }

private:
    Ref<engine::Image> image_;
    /// The texture's scale (pixels per unit) and the frame's x and y (where the untrimmed picture begins,
    /// zero or negative, in units).
    float pixelScale_ = 1;
    float frameX_ = 0, frameY_ = 0;
};

}  // namespace dressup
