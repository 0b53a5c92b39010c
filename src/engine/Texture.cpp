/*
 * Keeps pictures in main memory and makes their SDL textures when they are first drawn or when the
 * upload queue reaches them. A concrete texture gets its pixels from a bitmap, or from encoded
 * bytes whose decoded pixels are held until the first upload. Device textures can be dropped and
 * made again from those sources, which is how a lost device or another renderer is handled. Live
 * concrete textures are linked in a list used for statistics and for that dropping; disposing
 * takes a texture out of both list and queue. A SubTexture holds no pixels and maps its questions
 * to its parent.
 */
#include "engine/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <stdexcept>
#include <utility>

#include "engine/BitmapData.h"
#include "engine/Painter.h"

namespace engine {
namespace {

// Frees a vector's memory: assigning {} to it picks the initializer-list assignment, which keeps the
// capacity (a picture's pixels would stay allocated after the upload).
template <class T>
void freeVector(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

// Every live concrete texture, for the statistics and for dropping device textures after a device reset.
ConcreteTexture* liveHead = nullptr;
// Count and bytes are kept current by the constructor and dispose(); the main-memory bytes are
// summed only when textureStats() is asked.
TextureStats liveStats;

// Holds plain pointers that keep nothing alive, so dispose() has to remove a texture that is still
// waiting.
std::deque<ConcreteTexture*>& uploadQueue() {
    static std::deque<ConcreteTexture*> queue;
    return queue;
}

}  // namespace

// A part of a picture queues its root, and the flag keeps a root from being queued twice.
void uploadAhead(const Ref<Texture>& texture) {
    ConcreteTexture* root = texture ? texture->root() : nullptr;
    if (!root || root->queuedForUpload_ || root->isDisposed()) return;
    root->queuedForUpload_ = true;
    uploadQueue().push_back(root);
}

std::size_t queuedUploads() {
    return uploadQueue().size();
}

std::size_t uploadQueued(SDL_Renderer* renderer, double budgetMs) {
    auto& queue = uploadQueue();
    const auto start = std::chrono::steady_clock::now();
    std::size_t uploaded = 0;
    while (!queue.empty()) {
        // The time is looked at only after one upload, so even a budget of 0 moves the queue on by
        // one picture a call. A single slow upload can overrun the budget.
        if (uploaded > 0 &&
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() >=
                budgetMs)
            break;
        ConcreteTexture* root = queue.front();
        queue.pop_front();
        root->queuedForUpload_ = false;
        if (root->isOnDevice(renderer)) continue;
        // A failed upload is not counted and not queued again; deviceTexture() tries anew when it
        // is next called.
        if (root->deviceTexture(renderer)) ++uploaded;
    }
    return uploaded;
}

TextureStats textureStats() {
    TextureStats stats = liveStats;
    for (const ConcreteTexture* t = liveHead; t; t = t->nextLive_) stats.cpuBytes += t->cpuBytes();
    return stats;
}

std::vector<LiveTexture> liveTextures() {
    std::vector<LiveTexture> all;
    for (const ConcreteTexture* t = liveHead; t; t = t->nextLive_)
        all.push_back({t->name(), t->pixelWidth_, t->pixelHeight_, t->cpuBytes(), t->device_ != nullptr});
    return all;
}

ConcreteTexture::ConcreteTexture(int w, int h, bool hasAlpha, float scale)
    : pixelWidth_(w), pixelHeight_(h), hasAlpha_(hasAlpha), scale_(scale > 0 ? scale : 1) {
    nextLive_ = liveHead;
    if (liveHead) liveHead->prevLive_ = this;
    liveHead = this;
    ++liveStats.count;
    // Four bytes a pixel, counted whether or not the picture is on the device: 1024 x 512 adds
    // 2,097,152. Widening first keeps the product out of int.
    liveStats.bytes += std::size_t(w) * h * 4;
}

ConcreteTexture::~ConcreteTexture() {
    dispose();
}

// Runs once; the destructor calls it again without effect. The pixel size stays, since the
// statistics are reduced by the same amount the constructor added.
void ConcreteTexture::dispose() {
    if (disposed_) return;
    disposed_ = true;
    if (queuedForUpload_) {
        auto& queue = uploadQueue();
        // The flag is set only while the pointer is in the queue, so find() succeeds; erasing
        // end() would be undefined.
        queue.erase(std::find(queue.begin(), queue.end(), this));
        queuedForUpload_ = false;
    }
    releaseDevice();
    bitmap_.reset();
    freeVector(encoded_);
    freeVector(pending_);
    freeVector(alphaMask_);
    if (prevLive_) prevLive_->nextLive_ = nextLive_;
    if (nextLive_) nextLive_->prevLive_ = prevLive_;
    if (liveHead == this) liveHead = nextLive_;
    prevLive_ = nextLive_ = nullptr;
    --liveStats.count;
    liveStats.bytes -= std::size_t(pixelWidth_) * pixelHeight_ * 4;
}

// The source pixels stay, so the texture can be made again. It has to run while the renderer still
// exists, because SDL destroys a renderer's textures along with it.
void ConcreteTexture::releaseDevice() {
    if (device_) SDL_DestroyTexture(device_);
    device_ = nullptr;
    deviceRenderer_ = nullptr;
    deviceStale_ = false;
}

std::size_t ConcreteTexture::cpuBytes() const {
    // Capacities: what stays allocated, not what is in use.
    return ((bitmap_ ? bitmap_->pixels().capacity() : 0) + pending_.capacity()) * sizeof(std::uint32_t) +
           alphaMask_.capacity() * sizeof(std::uint64_t);
}

// Asks the sources in the order they are kept. With only the mask left, pixel (6, 2) of a picture
// 100 wide is index 206: word 3, bit 14. A picture with none of them counts as visible all over.
bool ConcreteTexture::visibleAt(int x, int y) const {
    if (disposed_ || x < 0 || y < 0 || x >= pixelWidth_ || y >= pixelHeight_) return false;
    const std::size_t at = std::size_t(y) * pixelWidth_ + x;
    if (bitmap_) return (bitmap_->pixels()[at] >> 24) != 0;
    if (!pending_.empty()) return (pending_[at] >> 24) != 0;
    if (!alphaMask_.empty()) return (alphaMask_[at / 64] >> (at % 64)) & 1;
    return true;
}

void ConcreteTexture::setSmoothing(bool s) {
    smoothing_ = s;
    if (device_) SDL_SetTextureScaleMode(device_, s ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
}

// Returns a copy, or an empty vector when disposed or when decoding fails; callers tell failure by
// the size.
std::vector<std::uint32_t> ConcreteTexture::readSourcePixels() const {
    if (disposed_) return {};
    if (bitmap_) return bitmap_->pixels();
    if (!pending_.empty()) return pending_;
    if (!encoded_.empty()) {
        auto r = runtime::decodeImage(encoded_);
        if (r.ok()) return std::move(r.image.pixels);
        SDL_Log("%s", r.error.c_str());
    }
    return {};
}

// Returns the texture for this renderer, making or refreshing it first, or null when disposed,
// undecodable or refused by SDL.
SDL_Texture* ConcreteTexture::deviceTexture(SDL_Renderer* renderer) {
    if (disposed_) return nullptr;
    if (device_ && deviceRenderer_ == renderer) {
        if (deviceStale_) {
            // Only adoptDeviceTexture() marks a texture stale, and it requires a bitmap, so
            // bitmap_ is set here. The adopted texture still has the other picture's pixels and
            // filtering, hence all three calls.
            SDL_UpdateTexture(device_, nullptr, bitmap_->pixels().data(), pixelWidth_ * 4);
            mapVisibleCells(bitmap_->pixels().data());
            SDL_SetTextureScaleMode(device_, smoothing_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            deviceStale_ = false;
        }
        return device_;
    }
    // An SDL texture belongs to the renderer that created it, so one made for another renderer is
    // replaced.
    releaseDevice();
    std::vector<std::uint32_t> decoded;
    const std::uint32_t* pixels = nullptr;
    if (bitmap_) {
        pixels = bitmap_->pixels().data();
    } else if (!pending_.empty()) {
        pixels = pending_.data();
    } else {
        decoded = readSourcePixels();
        // Also catches a failed decode, which gives no pixels; the upload below reads the full
        // width times height.
        if (decoded.size() != std::size_t(pixelWidth_) * pixelHeight_) return nullptr;
        pixels = decoded.data();
    }
    device_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, pixelWidth_,
                                pixelHeight_);
    if (!device_) {
        SDL_Log("TEXTURE: cannot create a %dx%d texture: %s", pixelWidth_, pixelHeight_, SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(device_, nullptr, pixels, pixelWidth_ * 4);
    mapVisibleCells(pixels);
    SDL_SetTextureBlendMode(device_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(device_, smoothing_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    deviceRenderer_ = renderer;
    // Pixels that can be decoded again from the kept bytes need not stay in memory twice; hit tests keep
    // where the picture is drawn, one bit a pixel.
    if (!encoded_.empty() && !pending_.empty()) {
        // The mask must be built before the pixels go. Opaque pictures need none, as visibleAt()
        // then answers true.
        if (hasAlpha_) mapVisiblePixels(pending_);
        freeVector(pending_);
    }
    return device_;
}

void ConcreteTexture::mapVisiblePixels(const std::vector<std::uint32_t>& pixels) {
    // Rounds up to whole words: 100 pixels take 2.
    alphaMask_.assign((pixels.size() + 63) / 64, 0);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        alphaMask_[i / 64] |= std::uint64_t((pixels[i] >> 24) != 0) << (i % 64);
}

void ConcreteTexture::mapVisibleCells(const std::uint32_t* pixels) {
    // Only pictures of a screen's size are worth it: a cell map spares drawing their empty stretches.
    constexpr long LARGE = 256L * 256L;
    // The map stays empty for these, which tells the drawing side to use one quad.
    if (!hasAlpha_ || long(pixelWidth_) * pixelHeight_ < LARGE) return;
    const int columns = cellColumns();
    visibleCells_.assign(std::size_t(columns) * cellRows(), false);
    for (int y = 0; y < pixelHeight_; ++y) {
        const std::uint32_t* row = pixels + std::size_t(y) * pixelWidth_;
        const std::size_t cellRow = std::size_t(y / CELL) * columns;
        for (int x0 = 0; x0 < pixelWidth_; x0 += CELL) {
            // The element of a std::vector<bool> held in an auto variable still refers to its bit,
            // so setting `cell` changes the map. Cells marked by an earlier row are skipped.
            auto cell = visibleCells_[cellRow + x0 / CELL];
            if (cell) continue;
            for (int x = x0, end = std::min(x0 + CELL, pixelWidth_); x < end; ++x)
                if (row[x] >> 24) {
                    cell = true;
                    break;
                }
        }
    }
}

// Without a device texture there is nothing to refresh, since the first upload reads the bitmap as
// it is then.
void ConcreteTexture::updateFromSource() {
    if (!device_ || !bitmap_) return;
    SDL_UpdateTexture(device_, nullptr, bitmap_->pixels().data(), pixelWidth_ * 4);
    mapVisibleCells(bitmap_->pixels().data());
}

// Takes over another texture's device texture of the same pixel size instead of creating one. Both
// sides need a bitmap: this one to overwrite the pixels, the other to upload again if it is still
// drawn.
void ConcreteTexture::adoptDeviceTexture(ConcreteTexture& from) {
    if (&from == this || device_ || !bitmap_ || !from.device_ || !from.bitmap_ ||
        from.pixelWidth_ != pixelWidth_ || from.pixelHeight_ != pixelHeight_)
        return;
    device_ = std::exchange(from.device_, nullptr);
    deviceRenderer_ = std::exchange(from.deviceRenderer_, nullptr);
    from.deviceStale_ = false;
    SDL_SetTextureBlendMode(device_, SDL_BLENDMODE_BLEND);
    // The new pixels are sent at the next deviceTexture() call, not here.
    deviceStale_ = true;
}

void ConcreteTexture::forgetDeviceTextures(SDL_Renderer* renderer) {
    releaseOffscreenTarget(renderer);
    // A null renderer matches all textures. releaseDevice() leaves the list links alone, so the
    // walk can continue.
    for (ConcreteTexture* t = liveHead; t; t = t->nextLive_)
        if (!renderer || t->deviceRenderer_ == renderer) t->releaseDevice();
}

Ref<Texture> Texture::fromBitmapData(Ref<BitmapData> bitmap, float scale) {
    if (!bitmap) return nullptr;
    auto* t = new ConcreteTexture(bitmap->width(), bitmap->height(), bitmap->transparent(), scale);
    t->bitmap_ = std::move(bitmap);
    return Ref<Texture>(t);
}

// Decodes at once to learn the size and to fail early; the bytes are kept so that the pixels can
// be decoded again later.
Ref<Texture> Texture::fromEncodedBytes(std::vector<std::uint8_t> bytes, float scale) {
    auto r = runtime::decodeImage(bytes);
    if (!r.ok()) {
        SDL_Log("%s", r.error.c_str());
        return nullptr;
    }
    return fromDecodedImage(std::move(bytes), std::move(r.image), scale);
}

Ref<Texture> Texture::fromDecodedImage(std::vector<std::uint8_t> bytes, runtime::DecodedImage image,
                                       float scale) {
    // The pixel count must match the size, because uploads and hit tests index by width and
    // height.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * image.height)
        return nullptr;
    auto* t = new ConcreteTexture(image.width, image.height, image.hasAlpha, scale);
    t->encoded_ = std::move(bytes);
    t->pending_ = std::move(image.pixels);
    return Ref<Texture>(t);
}

Ref<Texture> Texture::fromColor(float width, float height, std::uint32_t argb, float scale) {
    // At least one pixel a side: 10.4 units at scale 2 become 21 pixels, and a width of 0 becomes
    // 1.
    const int w = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int h = std::max(1, static_cast<int>(std::lround(height * scale)));
    return fromBitmapData(runtime::make<BitmapData>(w, h, true, argb), scale);
}

Ref<Texture> Texture::fromTexture(Ref<Texture> parent, Rectangle region, std::optional<Rectangle> frame) {
    if (!parent) throw std::invalid_argument("Texture::fromTexture: null parent");
    return Ref<Texture>(new SubTexture(std::move(parent), region, frame));
}

SubTexture::SubTexture(Ref<Texture> parent, Rectangle region, std::optional<Rectangle> frame)
    : parent_(std::move(parent)), region_(region), frame_(frame) {}

bool SubTexture::visibleAt(int x, int y) const {
    const float s = parent_->scale();
    // Points outside the region are refused here, otherwise they would hit a neighbouring picture
    // in the parent. Inside, a region at 10 units with parent scale 2 turns x = 3 into 23.
    if (x < 0 || y < 0 || x >= int(std::lround(region_.width * s)) ||
        y >= int(std::lround(region_.height * s)))
        return false;
    return parent_->visibleAt(int(std::lround(region_.x * s)) + x, int(std::lround(region_.y * s)) + y);
}

// Composes with the parent's rectangle, so nested regions end up in fractions of the root. In a
// parent 100 wide that covers u from 0.5 to 1, a region at 20 with width 40 gets u = 0.6 and width
// 0.2.
Rectangle SubTexture::uvRect() const {
    const Rectangle p = parent_->uvRect();
    const float pw = parent_->regionWidth(), ph = parent_->regionHeight();
    return {p.x + region_.x / pw * p.width, p.y + region_.y / ph * p.height, region_.width / pw * p.width,
            region_.height / ph * p.height};
}

}  // namespace engine
