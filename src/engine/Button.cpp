/*
 * Touches on the button change the pressed flag, and a single routine derives the picture, scale
 * and alpha from the enabled and pressed flags. Whatever changes a flag or a texture must run that
 * routine afterwards, or the old look stays.
 */
#include "engine/Button.h"

#include <stdexcept>

#include "engine/TouchEvent.h"

namespace engine {

namespace {
constexpr float DOWN_SCALE = 0.9f;
constexpr float DISABLED_ALPHA = 0.5f;
}  // namespace

Button::Button(Ref<Texture> upState, Ref<Texture> downState, Ref<Texture> disabledState)
    : up_(std::move(upState)), downTex_(std::move(downState)), disabled_(std::move(disabledState)) {
    if (!up_) throw std::invalid_argument("Button: null up state");
    setTouchGroup(true);
    contents_ = runtime::make<Sprite>();
    image_ = runtime::make<Image>(up_);
    contents_->addChild(image_);
    addChild(contents_);
    on<TouchEvent>(TouchEvent::TOUCH, [this](TouchEvent& e) { onTouch(e); });
}

void Button::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Drops a press in progress, so a touch that ends while the button is disabled triggers
    // nothing.
    down_ = false;
    showState();
}

void Button::setUpState(Ref<Texture> t) {
    // The up texture is the fallback for the other states and gives the size for centring, so it
    // can't be null.
    if (!t) throw std::invalid_argument("Button::setUpState: null texture");
    up_ = std::move(t);
    showState();
}

void Button::setDownState(Ref<Texture> t) {
    downTex_ = std::move(t);
    showState();
}

void Button::showState() {
    Texture* tex = up_.get();
    float scale = 1, alpha = 1;
    if (!enabled_) {
        if (disabled_)
            tex = disabled_.get();
        else
            alpha = DISABLED_ALPHA;
    } else if (down_) {
        if (downTex_)
            tex = downTex_.get();
        else
            scale = DOWN_SCALE;
    }
    image_->setTexture(tex);
    // State textures may differ in size, and the image would otherwise keep the previous one's.
    image_->readjustSize();
    // Shrink around the centre so the button seems pressed in place.
    contents_->setScale(scale);
    // For an up texture 100 wide at scale 0.9 the offset is 5, leaving equal margins; at scale 1
    // it is 0.
    contents_->setPosition(up_->width() * (1 - scale) / 2, up_->height() * (1 - scale) / 2);
    contents_->setAlpha(alpha);
}

void Button::onTouch(TouchEvent& event) {
    if (!enabled_) return;
    const Touch* touch = event.getTouch(this);
    if (!touch) return;
    if (touch->phase == TouchPhase::Began && !down_) {
        down_ = true;
        showState();
    } else if (touch->phase == TouchPhase::Moved) {
        const Rectangle b = getBounds(nullptr);
        // Dragging beyond the margin releases the button and coming back presses it again: bounds
        // from 0 to 100 accept -50 to 150.
        const bool near = touch->globalX >= b.x - MAX_DRAG_DISTANCE &&
                          touch->globalY >= b.y - MAX_DRAG_DISTANCE &&
                          touch->globalX <= b.right() + MAX_DRAG_DISTANCE &&
                          touch->globalY <= b.bottom() + MAX_DRAG_DISTANCE;
        if (near != down_) {
            down_ = near;
            showState();
        }
    } else if (touch->phase == TouchPhase::Ended) {
        // The flag is saved, then cleared and shown before dispatching, so listeners already find
        // the button up. A touch released too far away has down_ false and fires nothing.
        const bool fire = down_;
        down_ = false;
        showState();
        if (fire) dispatchEventWith(TRIGGERED, true);
    }
}

}  // namespace engine
