// Textures: pictures in the renderer's native ARGB8888 format with a scale (pixels per unit), and regions of
// them (SubTexture) with an optional frame for trimmed pictures. UI thread only.
//
// A ConcreteTexture keeps what it was made from (a BitmapData, or encoded PNG/JPEG/WebP bytes) and uploads
// itself to the renderer the first time it is drawn, so a lost device texture can be made again from its
// source. One made from encoded bytes keeps no pixels once uploaded, only a one-bit mask of where it is
// drawn (for hit tests): its pixels live in the renderer's texture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "runtime/ImageCodec.h"
#include "runtime/Ref.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

using runtime::Ref;

class BitmapData;
class ConcreteTexture;

/// Live textures holding pixel memory (made and not disposed), for the runner's statistics: their pixel
/// size, and how much of it is also held on the CPU beside the device copy (a bitmap source, or decoded
/// pixels not yet uploaded).
struct TextureStats {
    int count = 0;
    std::size_t bytes = 0;
    std::size_t cpuBytes = 0;
};
TextureStats textureStats();
/// One live texture as the statistics see it.
struct LiveTexture {
    std::string name;
    int width = 0, height = 0;
    std::size_t cpuBytes = 0;
    bool onDevice = false;
};
/// Every live texture, newest first: where the texture memory goes.
std::vector<LiveTexture> liveTextures();

class Texture : public runtime::RefCounted {
public:
    /// A texture of a bitmap's pixels, which it keeps. Null for a null bitmap.
    static Ref<Texture> fromBitmapData(Ref<BitmapData> bitmap, float scale = 1);
    /// Decodes PNG or JPEG bytes (kept for restoring); null with a logged "IMAGE: ..." line on failure.
    static Ref<Texture> fromEncodedBytes(std::vector<std::uint8_t> bytes, float scale = 1);
    /// Takes pixels decoded elsewhere (on a worker) together with the bytes they came from.
    static Ref<Texture> fromDecodedImage(std::vector<std::uint8_t> bytes, runtime::DecodedImage image,
                                         float scale = 1);
    /// A single-colour texture (0xAARRGGBB) of a size in units.
    static Ref<Texture> fromColor(float width, float height, std::uint32_t argb, float scale = 1);
    /// A region of another texture, in that texture's units, with an optional frame (frame.x/y zero or
    /// negative: where the region sits in the untrimmed picture). Throws std::invalid_argument for a null
    /// parent.
    static Ref<Texture> fromTexture(Ref<Texture> parent, Rectangle region,
                                    std::optional<Rectangle> frame = {});

    /// Size in units; the frame's size when there is a frame.
    virtual float width() const = 0;
    virtual float height() const = 0;
    /// Pixels per unit.
    virtual float scale() const = 0;
    virtual const std::optional<Rectangle>& frame() const = 0;
    /// The texture that holds the pixels.
    virtual ConcreteTexture* root() = 0;
    /// The region of the root this texture shows, as 0..1 texture coordinates.
    virtual Rectangle uvRect() const = 0;
    /// Size in units of the stored region (without the frame's trimmed margins).
    virtual float regionWidth() const = 0;
    virtual float regionHeight() const = 0;

    /// The name it was registered under (an atlas region's name), or empty.
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    /// Frees the pixel and GPU memory of a concrete texture now; regions own none of their own.
    virtual void dispose() = 0;

    /// Whether the pixel (x, y) of this texture's stored region (pixels from its top-left) is drawn (alpha
    /// above zero): false outside the region, true for opaque pictures. Answers without the pixels, so that
    /// a picture kept only on the GPU can still be hit-tested.
    virtual bool visibleAt(int x, int y) const = 0;

protected:
    Texture() = default;

private:
    std::string name_;
};

class ConcreteTexture : public Texture {
public:
    ~ConcreteTexture() override;

    float width() const override { return static_cast<float>(pixelWidth_) / scale_; }
    float height() const override { return static_cast<float>(pixelHeight_) / scale_; }
    float scale() const override { return scale_; }
    const std::optional<Rectangle>& frame() const override { return noFrame_; }
    ConcreteTexture* root() override { return this; }
    Rectangle uvRect() const override { return {0, 0, 1, 1}; }
    float regionWidth() const override { return width(); }
    float regionHeight() const override { return height(); }
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }
    bool hasAlpha() const { return hasAlpha_; }
    bool isDisposed() const { return disposed_; }
    void dispose() override;
    bool visibleAt(int x, int y) const override;

    /// Linear filtering when scaled (default), or nearest.
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s);

    /// The device texture for a renderer, uploading it from the source first when needed.
    /// Null when disposed or when the upload fails (logged). The texture belongs to this object.
    SDL_Texture* deviceTexture(SDL_Renderer* renderer);
    /// Whether the picture is uploaded to that renderer (and current there).
    bool isOnDevice(SDL_Renderer* renderer) const {
        return device_ && deviceRenderer_ == renderer && !deviceStale_;
    }
    /// Uploads the bitmap source again (after the bitmap changed).
    void updateFromSource();
    /// Takes over the device texture of another bitmap texture of this one's pixel size, to be filled from
    /// this one's bitmap when next drawn: a picture replaced by one of the same size keeps its device
    /// memory instead of freeing it and making it again. Does nothing otherwise.
    void adoptDeviceTexture(ConcreteTexture& from);
    /// Drops the device textures made for a renderer (all of them when null): the device was lost or the
    /// renderer is about to be destroyed. Each is made again from its source when next drawn.
    static void forgetDeviceTextures(SDL_Renderer* renderer = nullptr);

    /// The source's pixels as ARGB8888 (decoding the kept bytes again if needed); empty when disposed.
    std::vector<std::uint32_t> readSourcePixels() const;

    /// Side in pixels of the square cells of the visibility map.
    static constexpr int CELL = 32;
    /// For a large picture with alpha, one flag per CELL x CELL cell (row by row): whether any pixel of it
    /// is visible. Made at every upload; empty for small or opaque pictures and before the first.
    const std::vector<bool>& visibleCells() const { return visibleCells_; }
    int cellColumns() const { return (pixelWidth_ + CELL - 1) / CELL; }
    int cellRows() const { return (pixelHeight_ + CELL - 1) / CELL; }

private:
    friend class Texture;
    friend TextureStats textureStats();
    friend std::vector<LiveTexture> liveTextures();
    friend void uploadAhead(const Ref<Texture>& texture);
    friend std::size_t uploadQueued(SDL_Renderer* renderer, double budgetMs);
    ConcreteTexture(int w, int h, bool hasAlpha, float scale);
    std::size_t cpuBytes() const;
    void releaseDevice();
    void mapVisibleCells(const std::uint32_t* pixels);
    void mapVisiblePixels(const std::vector<std::uint32_t>& pixels);

    int pixelWidth_, pixelHeight_;
    bool hasAlpha_;
    float scale_;
    bool smoothing_ = true, disposed_ = false;
    bool deviceStale_ = false;  // an adopted device texture still showing the previous picture
    bool queuedForUpload_ = false;
    Ref<BitmapData> bitmap_;
    std::vector<std::uint8_t> encoded_;
    std::vector<std::uint32_t> pending_;  // decoded pixels not yet uploaded (dropped after upload)
    std::vector<bool> visibleCells_;
    std::vector<std::uint64_t> alphaMask_;  // one bit a pixel, row by row: visible (alpha above zero)
    SDL_Texture* device_ = nullptr;
    SDL_Renderer* deviceRenderer_ = nullptr;
    ConcreteTexture* prevLive_ = nullptr;
    ConcreteTexture* nextLive_ = nullptr;
    static inline const std::optional<Rectangle> noFrame_{};
};

class SubTexture : public Texture {
public:
    float width() const override { return frame_ ? frame_->width : region_.width; }
    float height() const override { return frame_ ? frame_->height : region_.height; }
    float scale() const override { return parent_->scale(); }
    const std::optional<Rectangle>& frame() const override { return frame_; }
    ConcreteTexture* root() override { return parent_->root(); }
    Rectangle uvRect() const override;
    float regionWidth() const override { return region_.width; }
    float regionHeight() const override { return region_.height; }
    const Rectangle& region() const { return region_; }
    Texture* parent() const { return parent_.get(); }
    void dispose() override {}
    bool visibleAt(int x, int y) const override;

private:
    friend class Texture;
    SubTexture(Ref<Texture> parent, Rectangle region, std::optional<Rectangle> frame);

    Ref<Texture> parent_;
    Rectangle region_;
    std::optional<Rectangle> frame_;
};

/// Queues a texture's picture to be uploaded before it is first drawn (uploadQueued): a picture made for a
/// later screen pays its upload while the screen before it shows, instead of in the frame that first
/// draws it. The queue does not hold the texture: one disposed or freed before its turn leaves it.
void uploadAhead(const Ref<Texture>& texture);
/// Uploads queued pictures to `renderer` until budgetMs have passed (at least one); those already on it
/// are dropped. Returns how many were uploaded. The display host calls it after each frame it draws.
std::size_t uploadQueued(SDL_Renderer* renderer, double budgetMs);
/// Pictures waiting in that queue.
std::size_t queuedUploads();

}  // namespace engine
