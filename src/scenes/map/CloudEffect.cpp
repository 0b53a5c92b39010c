/*
 * Moves pairs of a cloud and its shadow across two layers that the map displays. The constructor
 * makes the layers first, so they exist even when the atlas does not, then fills pairs_ and starts
 * an interval that calls update(). pairs_ also holds pairs that are in neither layer and still
 * move. The interval captures the raw pointer, so dispose() and the destructor both stop it.
 */
#include "scenes/map/CloudEffect.h"

#include <stdexcept>

#include "engine/EmbeddedPictures.h"
#include "engine/Juggler.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Random.h"
#include "scenes/map/MapData.h"

namespace dressup {

namespace {

// A null result does not stop the constructor: the texture lists stay empty, and addOneCloud()
// then adds nothing.
Ref<engine::TextureAtlas> makeCloudAtlas() {
    auto picture = runtime::EmbeddedAssets::get(mapassets::CLOUD_ATLAS);
    auto description = runtime::EmbeddedAssets::get(mapassets::CLOUD_ATLAS_XML);
    if (!picture || !picture->bytes || !description || !description->bytes) {
        runtime::console("MAP: the cloud atlas is not embedded, the map has no clouds");
        return nullptr;
    }
    auto texture = engine::EmbeddedPictures::take(mapassets::CLOUD_ATLAS);
    if (!texture) {
        runtime::console("MAP: the cloud picture cannot be decoded, the map has no clouds");
        return nullptr;
    }
    try {
        return runtime::make<engine::TextureAtlas>(
            texture, std::string(description->bytes->begin(), description->bytes->end()));
    } catch (const std::invalid_argument& e) {
        runtime::console(std::string("MAP: the cloud atlas description is broken: ") + e.what());
        return nullptr;
    }
}

Ref<engine::Image> untouchableImage(const Ref<engine::Texture>& texture) {
    auto image = runtime::make<engine::Image>(texture);
    image->setTouchable(false);
    return image;
}

}  // namespace

CloudEffect::CloudEffect(int numMaps) : numMaps_(numMaps) {
    shadowLayer_ = runtime::make<engine::Sprite>();
    shadowLayer_->setName("cloudShadows");
    shadowLayer_->setTouchable(false);
    cloudLayer_ = runtime::make<engine::Sprite>();
    cloudLayer_->setName("clouds");
    cloudLayer_->setTouchable(false);

    atlas_ = makeCloudAtlas();
    if (atlas_) {
        cloudTextures_ = atlas_->getTextures("cloud");
        shadowTextures_ = atlas_->getTextures("shadow");
        if (cloudTextures_.size() != shadowTextures_.size())
            runtime::console("MAP: the cloud atlas has " + std::to_string(cloudTextures_.size()) +
                             " clouds but " + std::to_string(shadowTextures_.size()) + " shadows");
    }
    for (int i = 0; i < 2 * numMaps_; ++i) addOneCloud();
    timer_ = runtime::setInterval(UPDATE_INTERVAL_MS, [this] { update(); });
}

CloudEffect::~CloudEffect() {
    stopTimer();
}

void CloudEffect::stopTimer() {
    if (timer_) runtime::clearTimer(timer_);
    timer_ = 0;
}

void CloudEffect::addOneCloud() {
    // A cloud shape needs its shadow; the shorter list bounds the choice.
    const auto n = std::min(cloudTextures_.size(), shadowTextures_.size());
    if (n == 0) return;
    // The remainder keeps the index inside the list: with 4 shapes and a random 0.3, 1198.8 is cut
    // to 1198, and 1198 % 4 picks shape 2.
    const auto k = static_cast<std::size_t>(runtime::randomUnit() * 999 * double(n)) % n;
    Pair pair{untouchableImage(cloudTextures_[k]), untouchableImage(shadowTextures_[k]),
              20 + 3 * runtime::randomUnit()};
    engine::Image& cloud = *pair.cloud;
    engine::Image& shadow = *pair.shadow;

    const auto mapHeight = SECTION_HEIGHT * float(numMaps_);
    // Between -614 and 614, so a cloud may start left of the map and drift in.
    cloud.setX(float((0.5 - runtime::randomUnit()) * SECTION_WIDTH * 2));
    // With three sections the height is 3069, so y runs from -512 to 2557.
    cloud.setY(float((1 - runtime::randomUnit()) * mapHeight - 512));
    shadow.setX(cloud.x() + (cloud.width() - shadow.width()) / 2 + 25);
    shadow.setY(cloud.y() + 450);
    cloud.setAlpha(CLOUD_ALPHA);
    shadow.setAlpha(SHADOW_ALPHA);

    const bool shown =
        cloud.y() > 0 && shadow.y() < SECTION_HEIGHT * float(numMaps_ - 1) - shadow.height() * 1.5f;
    if (shown) {
        cloudLayer_->addChild(pair.cloud);
        shadowLayer_->addChild(pair.shadow);
    }
    pairs_.push_back(std::move(pair));
}

void CloudEffect::update() {
    const double now = engine::juggler().elapsedTime();
    // Time on the animation clock, not ticks counted: a late tick makes a longer step, and 0.03 s
    // at speed 20 moves 0.6 units.
    const double dt = now - timeStamp_;
    for (Pair& pair : pairs_) {
        const auto step = float(pair.speed * dt);
        pair.cloud->setX(pair.cloud->x() + step);
        pair.shadow->setX(pair.shadow->x() + step);
        // Only the cloud's x is tested, and both images take the same jump and the same shift of
        // up to 100 either way, so the shadow keeps its distance.
        if (pair.cloud->x() > WRAP_X) {
            const auto shift = float((0.5 - runtime::randomUnit()) * 200);
            for (engine::Image* image : {pair.cloud.get(), pair.shadow.get()}) {
                image->setX(image->x() - WRAP_DISTANCE);
                image->setY(image->y() + shift);
            }
        }
    }
    timeStamp_ = now;
}

void CloudEffect::dispose() {
    stopTimer();
    // The layers hang in the map's content, not under this sprite, so the base class's dispose()
    // would not reach them.
    cloudLayer_->dispose();
    shadowLayer_->dispose();
    pairs_.clear();
    cloudTextures_.clear();
    shadowTextures_.clear();
    if (atlas_) atlas_->dispose();
    atlas_ = nullptr;
    engine::Sprite::dispose();
}

}  // namespace dressup
