/*
 * Draws an object into an offscreen texture, lets the subclass's process change the pixels, and
 * keeps the result as a texture that later frames draw again. The picture is remade when the
 * owner, its area, scale or resolution changes, or when the cache was marked invalid. Pixels are
 * premultiplied from the offscreen read through process, and straight in the cached bitmap.
 */
#include "engine/filters/FragmentFilter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/DisplayObject.h"
#include "engine/Painter.h"

namespace engine {
namespace {

constexpr int MAX_SIZE = 4096;

// Renders an object's own content (without its filter, alpha or blend mode, which apply when the result is
// drawn) into a transparent target; premultiplied pixels, since blending onto nothing premultiplies.
std::vector<std::uint32_t> renderOffscreen(DisplayObject& object, const Matrix& matrix, int width, int height,
                                           Painter& outer, bool ownFilter) {
    SDL_Renderer* renderer = outer.renderer();
    SDL_Texture* target =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target) throw std::runtime_error(std::string("filter: no offscreen target: ") + SDL_GetError());
    // The caller may itself be drawing into a target, as with nested filters, so its target and
    // clip are remembered and put back below.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer);
    SDL_Rect previousClip;
    SDL_RenderGetClipRect(renderer, &previousClip);
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    Painter painter(renderer);
    painter.setSmoothingAllowed(outer.smoothingAllowed());
    painter.begin(matrix);
    if (ownFilter)
        object.renderFiltered(painter);
    else
        object.render(painter);
    painter.end();
    outer.addDrawCalls(painter.drawCalls());
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    // Reads from the current render target, so it must come before the previous one is restored.
    const int read =
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
    SDL_SetRenderTarget(renderer, previous);
    // SDL reports an empty rectangle when clipping is off; passing that back as null keeps it off.
    SDL_RenderSetClipRect(renderer, SDL_RectEmpty(&previousClip) ? nullptr : &previousClip);
    SDL_DestroyTexture(target);
    if (read != 0)
        throw std::runtime_error(std::string("filter: cannot read the offscreen picture: ") + SDL_GetError());
    return pixels;
}

}  // namespace

std::vector<std::uint32_t> FilterPass::renderObject(DisplayObject& object,
                                                    const Matrix& objectToLocal) const {
    // The object's coordinates go first to those of the filtered object, then to this pass's
    // pixels; the object's own filter is applied as well.
    return renderOffscreen(object, objectToLocal.concat(matrix), width, height, painter, true);
}

FragmentFilter::~FragmentFilter() {
    clearCache();
}

void FragmentFilter::clearCache() {
    if (texture_) texture_->dispose();
    texture_.reset();
    bitmap_.reset();
    cacheValid_ = false;
}

void FragmentFilter::forget(const DisplayObject* object) {
    // Another object may have taken the filter over since; its link must survive.
    if (owner_ == object) owner_ = nullptr;
}

void FragmentFilter::settingsChanged() {
    cacheValid_ = false;
    if (owner_) owner_->setRequiresRedraw();
}

// Division rounds to nearest: colour 64 at alpha 128 gives (16320 + 64) / 128 = 128. A colour
// above its alpha, which a filter may leave behind, is capped at 255, and alpha 0 returns early to
// avoid dividing by zero.
std::uint32_t FragmentFilter::straight(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return a << 24 | un(p >> 16 & 0xFF) << 16 | un(p >> 8 & 0xFF) << 8 | un(p & 0xFF);
}

std::uint32_t FragmentFilter::premultiplied(std::uint32_t p) {
    const std::uint32_t a = p >> 24;
    if (a == 255) return p;
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return a << 24 | mul(p >> 16 & 0xFF) << 16 | mul(p >> 8 & 0xFF) << 8 | mul(p & 0xFF);
}

void FragmentFilter::unpremultiply(std::vector<std::uint32_t>& pixels) {
    for (auto& p : pixels) p = straight(p);
}

void FragmentFilter::premultiply(std::vector<std::uint32_t>& pixels) {
    for (auto& p : pixels) p = premultiplied(p);
}

void FragmentFilter::render(DisplayObject& object, Painter& painter) {
    // The cache holds the picture of one object, so a filter handed to another must draw afresh.
    if (owner_ != &object) {
        owner_ = &object;
        cacheValid_ = false;
    }
    const Rectangle bounds = object.getBounds(&object);
    if (bounds.isEmpty()) return;
    const Matrix& m = painter.matrix();
    // The lengths of the matrix's axes give the scale without the rotation, so an object that only
    // turns or moves keeps its cached picture.
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    if (sx <= 0 || sy <= 0) return;
    float res = std::clamp(resolution(std::max(sx, sy)), 1e-4f, 1.0f);
    const float pad = padding();
    Rectangle area{bounds.x - pad, bounds.y - pad, bounds.width + 2 * pad, bounds.height + 2 * pad};
    // Whole offscreen pixels, the area grown to match them exactly (so pixelation blocks keep their size).
    const float largest = std::max(area.width * sx, area.height * sy) * res;
    // Lowers the resolution for both sides alike: 5000 pixels at resolution 1 become 4096 at
    // 0.8192.
    if (largest > MAX_SIZE) res *= MAX_SIZE / largest;
    // The small slack keeps a rounding error from adding a pixel: 100.0004 gives 100, not 101.
    const int w = std::max(1, static_cast<int>(std::ceil(area.width * sx * res - 1e-3f)));
    const int h = std::max(1, static_cast<int>(std::ceil(area.height * sy * res - 1e-3f)));
    area.width = w / (sx * res);
    area.height = h / (sy * res);

    const bool sameShape = texture_ && area_ == area && scaleX_ == sx && scaleY_ == sy && resolution_ == res;
    if (!cacheValid_ || !sameShape) {
        const Matrix toPixels =
            Matrix::translation(-area.x, -area.y).concat(Matrix::scaling(sx * res, sy * res));
        std::vector<std::uint32_t> pixels = renderOffscreen(object, toPixels, w, h, painter, false);
        FilterPass pass{pixels, w, h, toPixels, sx * res, sy * res, painter};
        process(pass);
        unpremultiply(pixels);
        // At an unchanged size the bitmap and texture are kept and only refilled.
        if (bitmap_ && bitmap_->width() == w && bitmap_->height() == h) {
            bitmap_->mutablePixels() = std::move(pixels);
            texture_->root()->updateFromSource();
        } else {
            clearCache();
            bitmap_ = runtime::make<BitmapData>(w, h, true, 0);
            bitmap_->mutablePixels() = std::move(pixels);
            texture_ = Texture::fromBitmapData(bitmap_);
        }
        texture_->root()->setSmoothing(smoothOutput() && painter.smoothingAllowed());
        area_ = area, scaleX_ = sx, scaleY_ = sy, resolution_ = res;
        cacheValid_ = true;  // set last: drawing the subtree may have marked it changed meanwhile
        ++renders_;
    }
    painter.drawQuad(area, 0xFFFFFF, 1, texture_.get(), {0, 0, 1, 1});
}

}  // namespace engine
