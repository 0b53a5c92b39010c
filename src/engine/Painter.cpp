#include "engine/Painter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/Texture.h"

namespace engine {
namespace {

SDL_Renderer* currentContext = nullptr;
bool fastPictures = true;

// The offscreen target pictures are drawn into, kept for the next picture of the same size on the same
// renderer, which spares making and zeroing a screen-sized texture for every picture.
struct OffscreenTarget {
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool inUse = false;
    bool released = false;  // released while a picture was being drawn into it: destroyed when done
};
OffscreenTarget offscreen;

// A target for one picture: the kept one when it fits, else a new one that is kept in its place. A picture
// drawn while another is being drawn (a display object that draws into a bitmap) gets one of its own.
SDL_Texture* acquireTarget(SDL_Renderer* renderer, int width, int height, bool& kept) {
    kept = !offscreen.inUse;
    if (kept && offscreen.texture && offscreen.renderer == renderer && offscreen.width == width &&
        offscreen.height == height) {
        offscreen.inUse = true;
        return offscreen.texture;
    }
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target || !kept) return target;
    // A target of another renderer is left to that renderer, which destroys its textures with it.
    if (offscreen.texture && offscreen.renderer == renderer) SDL_DestroyTexture(offscreen.texture);
    offscreen = {renderer, target, width, height, true};
    return target;
}

void releaseTarget(SDL_Texture* target, bool kept) {
    if (!kept) {
        SDL_DestroyTexture(target);
        return;
    }
    offscreen.inUse = false;
    if (offscreen.released) releaseOffscreenTarget(offscreen.renderer);
}

// Blending onto a transparent target leaves colours premultiplied by their coverage: undo it. Pictures on an
// opaque background are opaque almost everywhere, so whole blocks of opaque pixels are passed over after one
// check that the compiler vectorises.
void unpremultiply(std::uint32_t* pixels, std::size_t count) {
    constexpr std::size_t BLOCK = 64;
    for (std::size_t start = 0; start < count; start += BLOCK) {
        const std::size_t end = std::min(count, start + BLOCK);
        std::uint32_t all = 0xFFFFFFFFu;
        for (std::size_t i = start; i < end; ++i) all &= pixels[i];
        if (all >> 24 == 255) continue;
        for (std::size_t i = start; i < end; ++i) {
            std::uint32_t& p = pixels[i];
            const std::uint32_t a = p >> 24;
            if (a == 0 || a == 255) continue;
            auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            p = a << 24 | un(p >> 16 & 0xFF) << 16 | un(p >> 8 & 0xFF) << 8 | un(p & 0xFF);
        }
    }
}

SDL_BlendMode sdlBlend(BlendMode m) {
    switch (m) {
        case BlendMode::Add:
            return SDL_BLENDMODE_ADD;
        case BlendMode::Multiply:
            return SDL_BLENDMODE_MUL;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Normal:
            break;
    }
    return SDL_BLENDMODE_BLEND;
}

}  // namespace

SDL_Renderer* renderContext() {
    return currentContext;
}
void setRenderContext(SDL_Renderer* renderer) {
    currentContext = renderer;
}

bool fastPictureDrawing() {
    return fastPictures;
}
void setFastPictureDrawing(bool on) {
    fastPictures = on;
}

void releaseOffscreenTarget(SDL_Renderer* renderer) {
    if (!offscreen.texture || (renderer && offscreen.renderer != renderer)) return;
    if (offscreen.inUse) {
        offscreen.released = true;
        return;
    }
    SDL_DestroyTexture(offscreen.texture);
    offscreen = {};
}

Painter::Painter(SDL_Renderer* renderer) : renderer_(renderer) {
    vertices_.reserve(4 * 1024);
    indices_.reserve(6 * 1024);
}

void Painter::begin(const Matrix& base, float alpha) {
    states_.clear();
    states_.push_back({base, alpha, BlendMode::Normal});
    clips_.clear();
    drawCalls_ = 0;
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void Painter::end() {
    flush();
    if (!clips_.empty()) {
        clips_.clear();
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
}

void Painter::pushState(const Matrix& local, float alpha, BlendMode blend) {
    const State& top = states_.back();
    // Normal inherits the enclosing mode, as a container's mode applies to its children.
    states_.push_back(
        {local.concat(top.matrix), top.alpha * alpha, blend == BlendMode::Normal ? top.blend : blend});
}

void Painter::popState() {
    states_.pop_back();
}

void Painter::drawQuad(const Rectangle& r, std::uint32_t color, float alpha, Texture* texture,
                       const Rectangle& uv) {
    const State& s = states_.back();
    const float a = s.alpha * alpha;
    if (a <= 0) return;
    SDL_Texture* device = nullptr;
    if (texture) {
        device = texture->root()->deviceTexture(renderer_);
        if (!device) return;
    }
    // An opaque picture drawn opaque covers what lies under it whatever the mode: a plain copy, which the
    // software renderer does several times faster than a blend.
    const BlendMode blend =
        s.blend == BlendMode::Normal && a >= 1 && device && fastPictures && !texture->root()->hasAlpha()
            ? BlendMode::None
            : s.blend;
    if (device != batchTexture_ || blend != batchBlend_) {
        flush();
        batchTexture_ = device;
        batchBlend_ = blend;
    }
    const SDL_Color c{static_cast<Uint8>(color >> 16 & 0xFF), static_cast<Uint8>(color >> 8 & 0xFF),
                      static_cast<Uint8>(color & 0xFF), static_cast<Uint8>(std::lround(a * 255))};
    const Matrix& m = s.matrix;
    const int base = static_cast<int>(vertices_.size());
    const float xs[2] = {r.x, r.x + r.width}, ys[2] = {r.y, r.y + r.height};
    const float us[2] = {uv.x, uv.x + uv.width}, vs[2] = {uv.y, uv.y + uv.height};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const Point p = m.transform(xs[i], ys[j]);
            vertices_.push_back({{p.x, p.y}, c, {us[i], vs[j]}});
        }
    // Split along the top-left to bottom-right diagonal: the software renderer recognises this pair of
    // triangles as a rectangle and copies it instead of rasterising (about ten times faster).
    const int quad[6] = {base, base + 1, base + 3, base, base + 3, base + 2};
    indices_.insert(indices_.end(), quad, quad + 6);
}

void Painter::flush() {
    if (indices_.empty()) return;
    const SDL_BlendMode mode = sdlBlend(batchBlend_);
    if (batchTexture_)
        SDL_SetTextureBlendMode(batchTexture_, mode);
    else
        SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    ++drawCalls_;
    if (recorder_)
        recorder_->push_back({batchTexture_, mode,
                              clips_.empty() ? std::nullopt : std::optional<SDL_Rect>(clips_.back()),
                              vertices_, indices_});
    vertices_.clear();
    indices_.clear();
}

bool Painter::pushClipRect(const Rectangle& local) {
    flush();
    const Rectangle b = matrix().transformBounds(local);
    SDL_Rect r{static_cast<int>(std::floor(b.x)), static_cast<int>(std::floor(b.y)), 0, 0};
    r.w = static_cast<int>(std::ceil(b.right())) - r.x;
    r.h = static_cast<int>(std::ceil(b.bottom())) - r.y;
    if (!clips_.empty()) {
        SDL_Rect out;
        if (!SDL_IntersectRect(&r, &clips_.back(), &out)) return false;
        r = out;
    }
    if (r.w <= 0 || r.h <= 0) return false;
    clips_.push_back(r);
    applyClip();
    return true;
}

void Painter::popClipRect() {
    flush();
    clips_.pop_back();
    applyClip();
}

void Painter::applyClip() {
    SDL_RenderSetClipRect(renderer_, clips_.empty() ? nullptr : &clips_.back());
}

void renderToPixels(DisplayObject& object, const Matrix& matrix, int width, int height,
                    std::uint32_t background, std::uint32_t* out) {
    SDL_Renderer* renderer = renderContext();
    if (!renderer) throw std::runtime_error("render to bitmap: no renderer");
    if (width <= 0 || height <= 0) throw std::runtime_error("render to bitmap: empty size");
    bool kept = false;
    SDL_Texture* target = acquireTarget(renderer, width, height, kept);
    if (!target) throw std::runtime_error(std::string("render to bitmap: ") + SDL_GetError());
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_Rect previousClip;
    SDL_RenderGetClipRect(renderer, &previousClip);
    // Gives the renderer its target and clip back and the offscreen target up, also when drawing throws.
    struct Restore {
        SDL_Renderer* renderer;
        SDL_Texture *previous, *target;
        SDL_Rect clip;
        bool kept;
        ~Restore() {
            SDL_SetRenderTarget(renderer, previous);
            SDL_RenderSetClipRect(renderer, SDL_RectEmpty(&clip) ? nullptr : &clip);
            releaseTarget(target, kept);
        }
    } restore{renderer, previous, target, previousClip, kept};
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, background >> 16 & 0xFF, background >> 8 & 0xFF, background & 0xFF,
                           background >> 24);
    SDL_RenderClear(renderer);
    Painter painter(renderer);
    // The matrix is the base, so text drawn into the bitmap is laid out at the bitmap's density.
    painter.begin(matrix);
    if (object.visible()) {
        painter.pushState({}, object.alpha(), object.blendMode());
        object.renderFiltered(painter);
        painter.popState();
    }
    painter.end();
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out, width * 4) != 0)
        throw std::runtime_error(std::string("render to bitmap: ") + SDL_GetError());
    unpremultiply(out, static_cast<std::size_t>(width) * height);
}

std::vector<std::uint32_t> renderToPixels(DisplayObject& object, const Matrix& matrix, int width, int height,
                                          std::uint32_t background) {
    if (width <= 0 || height <= 0) throw std::runtime_error("render to bitmap: empty size");
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    renderToPixels(object, matrix, width, height, background, pixels.data());
    return pixels;
}

}  // namespace engine
