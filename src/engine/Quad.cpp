#include "engine/Quad.h"

#include <stdexcept>

#include "engine/Painter.h"

namespace engine {

Quad::Quad(float width, float height, std::uint32_t color) : width_(width), height_(height), color_(color) {}

void Quad::setColor(std::uint32_t c) {
    if (color_ != c) color_ = c, setRequiresRedraw();
}

void Quad::setLocalSize(float w, float h) {
    width_ = w, height_ = h;
    setRequiresRedraw();
}

Rectangle Quad::getBounds(const DisplayObject* targetSpace) const {
    return getTransformationMatrix(targetSpace).transformBounds({0, 0, width_, height_});
}

void Quad::render(Painter& painter) {
    painter.drawQuad({0, 0, width_, height_}, color_, 1, nullptr, {});
}

Image::Image(Ref<Texture> texture)
    : Quad(texture ? texture->width() : 0, texture ? texture->height() : 0), texture_(std::move(texture)) {
    if (!texture_) throw std::invalid_argument("Image: null texture");
}

void Image::setTexture(Ref<Texture> texture) {
    if (!texture) throw std::invalid_argument("Image::setTexture: null texture");
    if (texture == texture_) return;
    texture_ = std::move(texture);
    setRequiresRedraw();
}

void Image::readjustSize() {
    setLocalSize(texture_->width(), texture_->height());
}

void Image::setSmoothing(bool s) {
    smoothing_ = s;
    setRequiresRedraw();
}

void Image::render(Painter& painter) {
    // A trimmed picture is drawn at its place inside the frame; the image's size is the frame's, scaled to
    // the local size when that was changed from the texture's.
    const auto& frame = texture_->frame();
    const float sx = localWidth() / texture_->width(), sy = localHeight() / texture_->height();
    Rectangle r{0, 0, texture_->regionWidth() * sx, texture_->regionHeight() * sy};
    if (frame) r.x = -frame->x * sx, r.y = -frame->y * sy;
    ConcreteTexture* root = texture_->root();
    const bool smooth = smoothing_ && painter.smoothingAllowed();
    if (root->smoothing() != smooth) {
        painter.flush();  // the pending batch was meant with the old filtering
        root->setSmoothing(smooth);
    }
    painter.drawQuad(r, color(), 1, texture_.get(), texture_->uvRect());
}

}  // namespace engine
