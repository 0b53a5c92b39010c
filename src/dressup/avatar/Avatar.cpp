// Avatar: body, layers, raising, taking off, face modes and the dressing sparkle.
#include "dressup/avatar/Avatar.h"

#include <algorithm>

#include "dressup/controls/PushButton.h"
#include "dressup/items/ItemEvent.h"
#include "dressup/outfit/Palette.h"
#include "engine/Juggler.h"
#include "resources/ResManager.h"
#include "runtime/Camera.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Frame.h"
#include "skin/SoundManager.h"

namespace dressup {

namespace {

/// The registered atlas region of that name, or null; asking never starts a load.
Ref<TextureRes> levelTextureRes(const std::string& name) {
    if (!levelTextureExists(name)) return nullptr;
    return runtime::dynamicRef<TextureRes>(ResManager::getRes(name));
}

}  // namespace

void Avatar::describeType(TypeBuilder<Avatar>&) {}

void Avatar::setUp() {
    // Running this again starts from an empty avatar with a new heroC, which must be the lowest
    // child because layer positions are counted from FIRST_LAYER above it.
    removeChildren();
    heroC = runtime::make<engine::Sprite>();
    heroC->setName("heroC");
    addChild(heroC);
    if (Ref<TextureRes> hero = levelTextureRes(HERO_TEXTURE); hero && hero->texture()) {
        auto body = runtime::make<engine::Image>(hero->texture());
        body->setName(HERO_TEXTURE);
        body->setScale(1 / SCALE_FACTOR);
        heroC->addChild(body);
        faceMode_ = CARTOON;
    } else {
        runtime::console("AVATAR: no body texture \"" + std::string(HERO_TEXTURE) + "\"");
    }
    // A mask given earlier through setMaskLayer() is kept; the built-in one only fills the gap.
    if (!maskLayer_.bitmapData) maskLayer_.bitmapData = builtInMask();
    const std::size_t cameras = runtime::Camera::names().size();
    faceArr = {CARTOON};
    // Builds the cycle for setNextFaceMode(): one camera gives "cartoon", "0"; two or more give
    // "cartoon", "1", "0".
    if (cameras > 1) faceArr.emplace_back("1");
    if (cameras > 0) faceArr.emplace_back("0");
}

// Returns null with a console line when the asset is absent or cannot be decoded; applyFaceMode()
// then declines the camera face instead of failing.
Ref<engine::BitmapData> Avatar::builtInMask() {
    auto asset = runtime::EmbeddedAssets::get(BUILT_IN_MASK);
    if (asset && asset->bytes) {
        runtime::ImageResult decoded = runtime::decodeImage(*asset->bytes);
        if (decoded.ok()) return runtime::make<engine::BitmapData>(std::move(decoded.image));
        runtime::console("AVATAR: built-in head mask: " + decoded.error);
    } else {
        runtime::console("AVATAR: no built-in head mask \"" + std::string(BUILT_IN_MASK) + "\"");
    }
    return nullptr;
}

void Avatar::setMaskLayer(Ref<engine::BitmapData> bitmap) {
    // Null leaves the current mask in force.
    if (!bitmap) return;
    maskLayer_.bitmapData = std::move(bitmap);
    if (video) video->setMask(maskLayer_.bitmapData);
}

// Only stores the place, in unscaled picture units; applyFaceMode() divides it by SCALE_FACTOR the
// next time it shows the camera face.
void Avatar::updateMaskPosition(const std::optional<engine::Point>& position) {
    if (!position) return;
    maskLayer_.x = position->x;
    maskLayer_.y = position->y;
}

// --- layers ---------------------------------------------------------------------------------------------

int Avatar::layerEnd() const {
    const bool sparkleShown = sparkle_ && sparkle_->parent() == this;
    return numChildren() - (sparkleShown ? 1 : 0);
}

int Avatar::numLayers() const {
    return std::max(0, layerEnd() - FIRST_LAYER);
}

// Positions count from 0 at the lowest layer. Out of range gives null, which lets callers pass the
// -1 of layerOf() without a check.
PixelPerfactImage* Avatar::layerAt(int position) const {
    if (position < 0 || position >= numLayers()) return nullptr;
    return dynamic_cast<PixelPerfactImage*>(getChildAt(FIRST_LAYER + position));
}

std::string Avatar::layerName(int position) const {
    PixelPerfactImage* layer = layerAt(position);
    return layer ? layer->name() : std::string();
}

std::vector<engine::Rectangle> Avatar::handsAndFeet(const engine::DisplayObject* target) const {
    engine::DisplayObject* body = heroC ? heroC->getChildByName(HERO_TEXTURE) : nullptr;
    if (!body) return {};
    // Palms and feet as fractions of the body picture (its drawing: hands beside the hips, feet at the foot).
    struct Area {
        float left, top, right, bottom;
    };
    static constexpr Area AREAS[] = {{0.225f, 0.573f, 0.302f, 0.616f},
                                     {0.698f, 0.573f, 0.775f, 0.616f},
                                     {0.398f, 0.918f, 0.481f, 0.971f},
                                     {0.519f, 0.918f, 0.602f, 0.971f}};
    // Measured in the body's own space, so the fractions apply to the unscaled picture; the matrix
    // then carries each area to the target. For a picture 400 x 1000 at the origin, the first area
    // starts at (90, 573) and measures 30.8 x 43.
    const engine::Rectangle own = body->getBounds(body);
    const engine::Matrix toTarget = body->getTransformationMatrix(target);
    std::vector<engine::Rectangle> out;
    for (const Area& a : AREAS)
        out.push_back(
            toTarget.transformBounds({own.x + a.left * own.width, own.y + a.top * own.height,
                                      (a.right - a.left) * own.width, (a.bottom - a.top) * own.height}));
    return out;
}

void Avatar::addLayer(const Ref<PixelPerfactImage>& layer) {
    // Inserting at layerEnd() puts the layer above the others but still below a running sparkle.
    addChildAt(layer, layerEnd());
    layer->setLayoutExempt(true);          // she is dressed here, under the controls around her
    PixelPerfactImage* raw = layer.get();  // the layer owns its listener: no strong reference to itself
    // The map is keyed by address, so whoever removes a layer must also erase its entry here.
    layerListeners_[raw] = layer->on<engine::TouchEvent>(
        engine::TouchEvent::TOUCH, [this, raw](engine::TouchEvent& e) { onLayerTouch(raw, e); });
}

// Dresses an item in a slot and takes off what the slot held. The new layer goes on top of the
// others rather than into the old one's position. With fig set, the slot is marked as fixed even
// when the item is then not dressed, and removeItem() refuses it from then on.
void Avatar::updatePart(const std::string& slotKey, const ItemRecord& item, bool fig) {
    if (fig && std::find(figParts.begin(), figParts.end(), slotKey) == figParts.end())
        figParts.push_back(slotKey);
    auto slot = partDic.find(slotKey);
    Ref<PixelPerfactImage> previous = slot != partDic.end() ? slot->second : nullptr;
    // Dressing the same item again changes nothing and gives no sound or sparkle.
    if (previous && previous->name() == item.name) return;
    // The texture is looked up before anything is removed, so a missing one leaves the former item
    // on.
    Ref<TextureRes> res = levelTextureRes(item.name);
    if (!res || !res->texture()) {
        runtime::console("AVATAR: no texture for item \"" + item.name + "\"; not dressed");
        return;
    }
    auto layer = runtime::make<PixelPerfactImage>(res, SCALE_FACTOR);
    layer->setName(item.name);
    addLayer(layer);
    // The slot now points to the new layer; the local reference keeps the old one alive for the
    // clean-up below.
    partDic[slotKey] = layer;
    layer->setPosition(item.x, item.y);
    if (previous && previous->parent() == this) {
        if (auto it = layerListeners_.find(previous.get()); it != layerListeners_.end()) {
            previous->removeEventListener(it->second);
            layerListeners_.erase(it);
        }
        // Colours are stored by item name, so without this the item would count as coloured when
        // dressed again, though its new layer has no filter.
        colours_.erase(previous->name());
        removeChild(previous.get(), true);
    }
    SoundManager::playGuiSound(SType::of<PushButton>());
    runSparkle();
}

bool Avatar::removeItem(int position) {
    PixelPerfactImage* layer = layerAt(position);
    if (!layer) return false;
    // The slot is found by the layer itself, since the caller knows only a position. A layer in no
    // slot, or in a fixed one, stays and the result is false.
    auto slot = std::find_if(partDic.begin(), partDic.end(),
                             [layer](const auto& entry) { return entry.second.get() == layer; });
    if (slot == partDic.end()) return false;
    if (std::find(figParts.begin(), figParts.end(), slot->first) != figParts.end()) return false;
    if (auto it = layerListeners_.find(layer); it != layerListeners_.end()) {
        layer->removeEventListener(it->second);
        layerListeners_.erase(it);
    }
    partDic.erase(slot);
    // The slot's reference is gone by now, so the name has to be read before removeChild() lets go
    // of the layer.
    colours_.erase(layer->name());
    removeChild(layer, true);
    return true;
}

// Puts the named layers at the bottom in the given order, lowest first. A name that is not worn
// uses up no position: for "a", "missing", "b", layer "a" goes to 0 and "b" to 1. Layers not named
// end up above these.
void Avatar::orderLayers(const std::vector<std::string>& names) {
    int position = 0;
    for (const std::string& name : names) {
        auto* layer = dynamic_cast<PixelPerfactImage*>(getChildByName(name));
        if (!layer || layerOf(name) < 0) continue;
        setChildIndex(layer, FIRST_LAYER + position++);
    }
}

int Avatar::layerOf(const std::string& name) const {
    for (int i = 0; i < numLayers(); ++i)
        if (layerName(i) == name) return i;
    return -1;
}

bool Avatar::isFixed(const std::string& slotKey) const {
    return std::find(figParts.begin(), figParts.end(), slotKey) != figParts.end();
}

void Avatar::setLayerColour(const std::string& name, int entry) {
    PixelPerfactImage* layer = layerAt(layerOf(name));
    if (!layer) return;
    // Valid entries run from 1 to Palette::SIZE - 1. Anything else, 0 included, takes the colour
    // off, matching the 0 that layerColour() returns for a plain layer.
    if (entry <= 0 || entry >= Palette::SIZE) {
        colours_.erase(name);
        if (layer->filter()) layer->setFilter(nullptr);
        return;
    }
    // Avoids building a new filter for a colour the layer already has.
    if (layerColour(name) == entry) return;
    colours_[name] = entry;
    layer->setFilter(runtime::make<engine::ColorMatrixFilter>(Palette::matrix(entry)));
}

int Avatar::layerColour(const std::string& name) const {
    auto found = colours_.find(name);
    return found != colours_.end() ? found->second : 0;
}

// Moves the layer named by row i to position i. Unlike in orderLayers(), a row without a layer
// still counts, so a worn item in row 1 goes to position 1 even when row 0 is not worn. Rows at or
// past the number of layers are passed over.
void Avatar::updateOrder(const Inventory& inventory) {
    const int rows = inventory.numRows();
    for (int i = 0; i < rows; ++i) {
        engine::DisplayObject* layer = getChildByName(inventory.rowName(i));
        if (!dynamic_cast<PixelPerfactImage*>(layer) || i >= numLayers()) continue;
        setChildIndex(layer, FIRST_LAYER + i);
    }
}

void Avatar::onLayerTouch(PixelPerfactImage*, engine::TouchEvent& event) {
    const engine::Touch* began = event.getTouch(this, engine::TouchPhase::Began);
    if (!began) return;
    // Every layer drawn under the finger, whichever caught the touch; the highest of them is raised.
    PixelPerfactImage* highest = nullptr;
    // Searches from the top down and stops at the first hit. Each layer is tested with the point
    // in its own coordinates.
    for (int i = numLayers() - 1; i >= 0 && !highest; --i) {
        PixelPerfactImage* layer = layerAt(i);
        if (layer && layer->hitTest(began->getLocation(layer))) highest = layer;
    }
    if (!highest) return;
    const int top = numLayers() - 1;
    setChildIndex(highest, FIRST_LAYER + top);
    // Sent after the move, so listeners already see the new order. It carries the top position, 3
    // for four layers, and is sent even when the layer was on top before.
    ItemEvent::dispatch(*this, ItemEvent::ORDER_CHANGE, top);
}

// --- dressing sparkle -----------------------------------------------------------------------------------

void Avatar::runSparkle() {
    // The particle system is made on first use and then reused. When that fails the pointer stays
    // null, so dressing goes on without the effect and the next item tries again.
    if (!sparkle_) {
        auto effect = runtime::EmbeddedAssets::get(SPARKLE_EFFECT);
        auto picture = runtime::EmbeddedAssets::get(SPARKLE_TEXTURE);
        if (!effect || !effect->bytes || !picture || !picture->bytes) {
            runtime::console("AVATAR: no dressing sparkle \"" + std::string(SPARKLE_EFFECT) + "\"");
            return;
        }
        try {
            sparkle_ =
                engine::ParticleSystem::fromPex(std::string(effect->bytes->begin(), effect->bytes->end()),
                                                engine::Texture::fromEncodedBytes(*picture->bytes));
        } catch (const std::exception& e) {
            runtime::console(std::string("AVATAR: dressing sparkle: ") + e.what());
            return;
        }
        engine::juggler().add(sparkle_);
        sparkle_->setTouchable(false);
        sparkle_->setEmitterX(SPARKLE_X);
    }
    addChild(sparkle_);
    sparkle_->setEmitterY(SPARKLE_START_Y);
    sparkle_->start();
    sweeping_ = true;
    // The listener must know its own id to remove itself, but the id exists only once it is
    // registered; the shared value is filled in afterwards.
    auto id = std::make_shared<runtime::ListenerId>(0);
    *id = addEventListener(runtime::ENTER_FRAME, [this, id](runtime::Event&) {
        if (sweeping_) {
            // Each frame lifts the emitter by SPARKLE_STEP until it reaches the top edge at 0. The
            // listener takes itself off on a later frame, and the sparkle stays a child until
            // endTransientEffects().
            sparkle_->setEmitterY(sparkle_->emitterY() - SPARKLE_STEP);
            if (sparkle_->emitterY() <= 0) {
                sweeping_ = false;
                sparkle_->stop();
            }
            return;
        }
        removeEventListener(*id);
        sweepSteps_.erase(std::find(sweepSteps_.begin(), sweepSteps_.end(), *id));
    });
    // Kept so that dispose() can remove steps that are still running.
    sweepSteps_.push_back(*id);
}

void Avatar::endTransientEffects() {
    // The sweep's frame step sees the flag and takes itself off.
    sweeping_ = false;
    if (!sparkle_) return;
    sparkle_->stop(true);
    // Once it is off the display list, layerEnd() no longer leaves room for it.
    sparkle_->removeFromParent();
}

// --- face modes -----------------------------------------------------------------------------------------

void Avatar::setFaceMode(const std::string& mode, const std::string& camera) {
    if (mode == faceMode_ && camera == cameraID) return;
    faceMode_ = mode;
    cameraID = camera;
    applyFaceMode();
}

void Avatar::applyFaceMode() {
    if (faceMode_ == CARTOON) {
        // The video is only detached, not disposed, so returning to the camera face reuses it.
        if (video && video->parent() == heroC.get()) heroC->removeChild(video.get());
        return;
    }
    if (faceMode_ == FACE) {
        // Pausing without detaching leaves the last picture standing as the face.
        if (video) video->pause();
        return;
    }
    if (faceMode_ != CAMERA) return;
    if (!video) {
        if (!maskLayer_.bitmapData) {
            runtime::console("AVATAR: no head mask: the camera face cannot be shown");
            return;
        }
        video = CameraVideo::createWithMask(maskLayer_.bitmapData);
        video->setName("video");
        video->setScale(1 / SCALE_FACTOR);
    }
    video->attachCamera(runtime::Camera::getCamera(cameraID), cameraID == "1" ? 1 : 0);
    // Index 1 is directly above the body picture; without a body the video becomes the only child
    // at 0.
    heroC->addChildAt(video, std::min(1, heroC->numChildren()));
    video->setPosition(maskLayer_.x / SCALE_FACTOR, maskLayer_.y / SCALE_FACTOR);
}

void Avatar::setNextFaceMode() {
    if (runtime::Camera::names().empty()) {
        setFaceMode(CARTOON);
        return;
    }
    ++currentCamera;
    // The counter only grows and the remainder wraps it: with three entries, 2 becomes 3 and leads
    // back to entry 0, "cartoon". setUp() must have filled the cycle first.
    const std::string& entry = faceArr[static_cast<std::size_t>(currentCamera) % faceArr.size()];
    if (entry == CARTOON || entry == FACE)
        setFaceMode(entry, cameraID);
    else
        setFaceMode(CAMERA, entry);
}

void Avatar::snapFace() {
    // The cycle always holds "cartoon" first.
    if (faceArr.size() < 2 || faceArr[1] != FACE) faceArr.insert(faceArr.begin() + 1, FACE);
    // Points at the FACE entry, so the next setNextFaceMode() continues with the entry after it.
    currentCamera = 1;
    setFaceMode(FACE, cameraID);
}

void Avatar::dispose() {
    // The frame steps use the sparkle, so they are removed before it is disposed.
    for (auto id : sweepSteps_) removeEventListener(id);
    sweepSteps_.clear();
    if (sparkle_) {
        // The sparkle may be off the display list, so it is taken from the juggler and disposed
        // here rather than left to the base class.
        engine::juggler().remove(sparkle_.get());
        if (!sparkle_->isDisposed()) sparkle_->dispose();
    }
    // The camera face is no child while the cartoon face is shown.
    if (video && !video->isDisposed()) video->dispose();
    layerListeners_.clear();
    partDic.clear();
    SkinComponent::dispose();
}

}  // namespace dressup
