// Pixel-precise hit testing of worn pictures.
#include "dressup/avatar/PixelPerfactImage.h"

#include <cmath>
#include <stdexcept>

namespace dressup {

// Holds the texture's scale and frame offset from construction on, so that opaqueAt can work
// without asking the texture again; an untrimmed texture keeps the zero offsets.
PixelPerfactImage::PixelPerfactImage(Ref<TextureRes> res, float scaleFactor) {
    Ref<engine::Texture> texture = res ? res->texture() : nullptr;
    if (!texture)
        throw std::invalid_argument("PixelPerfactImage: no texture for " + (res ? res->path : "null"));
    image_ = runtime::make<engine::Image>(texture);
    addChild(image_);
    setScale(1 / scaleFactor);
    pixelScale_ = texture->scale();
    if (const auto& frame = texture->frame()) frameX_ = frame->x, frameY_ = frame->y;
}

engine::DisplayObject* PixelPerfactImage::hitTest(engine::Point local) {
    if (!visible() || !touchable()) return nullptr;
    // The plain bounds test comes first, so the picture's pixel is looked up only for points
    // inside the sprite.
    if (!getBounds(this).contains(local.x, local.y)) return nullptr;
    return opaqueAt(local) ? this : nullptr;
}

bool PixelPerfactImage::opaqueAt(engine::Point local) const {
    // Rounding down matters in a trimmed margin: -0.5 becomes pixel -1, where a bare cast would
    // give 0 and hit the stored region's edge.
    const int px = static_cast<int>(std::floor((local.x + frameX_) * pixelScale_));
    const int py = static_cast<int>(std::floor((local.y + frameY_) * pixelScale_));
    return image_->texture()->visibleAt(px, py);
}

}  // namespace dressup
