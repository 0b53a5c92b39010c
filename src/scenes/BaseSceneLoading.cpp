/*
 * Animates the block size of a mosaic filter on one scene at a time and calls back at the end.
 * Both halves run through pixelate() and differ only in scene and direction. finish() takes the
 * current half apart, whether it completed, was interrupted by the next or the overlay is being
 * destroyed.
 */
#include "scenes/BaseSceneLoading.h"

#include "scenes/BaseScene.h"

namespace dressup {

BaseSceneLoading::~BaseSceneLoading() {
    finish();
}

void BaseSceneLoading::setReplaceScene(runtime::Ref<BaseScene> scene) {
    replaceScene_ = std::move(scene);
}
void BaseSceneLoading::setTargetScene(runtime::Ref<BaseScene> scene) {
    targetScene_ = std::move(scene);
}

float BaseSceneLoading::currentBlockSize() const {
    return filter_ ? filter_->blockSize() : 0;
}

void BaseSceneLoading::show(std::function<void()> then) {
    pixelate(replaceScene_.get(), SMALLEST_BLOCK, LARGEST_BLOCK, std::move(then));
}

void BaseSceneLoading::hide(std::function<void()> then) {
    pixelate(targetScene_.get(), LARGEST_BLOCK, SMALLEST_BLOCK, std::move(then));
}

void BaseSceneLoading::finish() {
    if (tween_) engine::juggler().remove(tween_.get());
    // A filter that other code has set on the scene in the meantime is left alone.
    if (filtered_ && filtered_->filter() == filter_.get()) filtered_->setFilter(nullptr);
    if (filter_) filter_->dispose();
    tween_.reset();
    filter_.reset();
    filtered_.reset();
}

void BaseSceneLoading::pixelate(engine::DisplayObject* scene, float from, float to,
                                std::function<void()> then) {
    finish();
    if (!scene) {
        if (then) then();
        return;
    }
    filter_ = runtime::make<engine::MosaicFilter>(from);
    filtered_ = scene;
    scene->setFilter(filter_);
    tween_ = runtime::make<engine::Tween>(runtime::Ref<runtime::RefCounted>(filter_.get()), HALF_SECONDS,
                                          engine::transitions::linear);
    tween_->animate("blockSize", to);
    // The juggler keeps the tween alive while it calls back, so letting it go here is safe.
    tween_->onComplete([this, then = std::move(then)] {
        auto next = then;
        // Clean-up comes before the callback, which may itself start another half; in the reverse
        // order finish() would tear down that new filter and tween.
        finish();
        if (next) next();
    });
    engine::juggler().add(tween_);
}

}  // namespace dressup
