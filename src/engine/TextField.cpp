/*
 * Lays text out into lines and paints them into a bitmap that is shown as one textured quad.
 * Setters only mark the layout as out of date; the line breaking waits until a query or a drawing
 * needs it. Layout measures in pixels at a given density, while the box, the font size and the
 * leading are in units, so values are multiplied by the density on the way in and divided by it on
 * the way out. With auto-size the layout also writes the box size.
 */
#include "engine/TextField.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "engine/BitmapData.h"
#include "engine/Engine.h"
#include "engine/Fonts.h"
#include "engine/LineBreaking.h"
#include "engine/Painter.h"

namespace engine {
namespace {

constexpr float GUTTER = 2;         // units between the box and the text
constexpr float MIN_AUTO_SIZE = 4;  // auto-scale never shrinks below this size

// Width in pixels; an empty string and one the font fails to measure both count as 0.
int measure(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Both maxWidth and the measured widths are pixels at the layout's density, so they can be
// compared directly.
void wrapParagraph(TTF_Font* font, const std::string& paragraph, float maxWidth,
                   std::vector<std::string>& out) {
    for (std::string& line : wrapLines(paragraph, maxWidth, [font](const std::string& s) {
             return static_cast<float>(measure(font, s));
         }))
        out.push_back(std::move(line));
}

float densityNow() {
    const Engine* e = Engine::current();
    return e ? e->contentScaleFactor() : 1.0f;
}

}  // namespace

TextField::TextField(float width, float height, std::string text, std::string fontName, float fontSize,
                     std::uint32_t color, bool bold)
    : width_(width),
      height_(height),
      text_(std::move(text)),
      fontName_(std::move(fontName)),
      fontSize_(fontSize),
      color_(color),
      bold_(bold) {}

TextField::~TextField() {
    if (texture_) texture_->dispose();
}

// Does no layout itself, so several setters in a row cost one layout at the next use.
void TextField::invalidate() {
    layoutValid_ = false;
    setRequiresRedraw();
}

void TextField::setText(std::string text) {
    if (text_ != text) text_ = std::move(text), invalidate();
}
void TextField::setFontName(std::string name) {
    if (fontName_ != name) fontName_ = std::move(name), invalidate();
}
void TextField::setFontSize(float size) {
    if (fontSize_ != size) fontSize_ = size, invalidate();
}
void TextField::setColor(std::uint32_t rgb) {
    if (color_ != rgb) color_ = rgb, invalidate();
}
void TextField::setBold(bool on) {
    if (bold_ != on) bold_ = on, invalidate();
}
// The name is checked before anything is stored, so a throw leaves the old alignment in place.
void TextField::setHAlign(const std::string& align) {
    if (align != "left" && align != "center" && align != "right")
        throw std::invalid_argument("unknown horizontal alignment: " + align);
    if (hAlign_ != align) hAlign_ = align, invalidate();
}
void TextField::setVAlign(const std::string& align) {
    if (align != "top" && align != "center" && align != "bottom")
        throw std::invalid_argument("unknown vertical alignment: " + align);
    if (vAlign_ != align) vAlign_ = align, invalidate();
}
void TextField::setWordWrap(bool on) {
    if (wordWrap_ != on) wordWrap_ = on, invalidate();
}
void TextField::setAutoScale(bool on) {
    if (autoScale_ != on) autoScale_ = on, invalidate();
}

void TextField::setLeading(float units) {
    if (leading_ != units) leading_ = units, invalidate();
}

// N lines take one line height and N - 1 steps: with a line height of 20 pixels, a leading of 3
// units and density 2, three lines are 20 + 2 * 26 = 72 pixels high.
float TextField::linesHeight() const {
    if (lines_.empty()) return 0;
    return lineHeight_ + lineStep() * static_cast<float>(lines_.size() - 1);
}
void TextField::setAutoSize(AutoSize mode) {
    if (autoSize_ != mode) autoSize_ = mode, invalidate();
}
void TextField::setBoxSize(float width, float height) {
    if (width_ != width || height_ != height) width_ = width, height_ = height, invalidate();
}

// Breaks the text at the largest size tried that fits, going down from fontSize_. The result is
// kept per density, because glyph widths in pixels do not scale exactly with the font size and
// lines may break elsewhere.
void TextField::layout(float density) {
    if (layoutValid_ && layoutDensity_ == density) return;
    layoutValid_ = true;
    layoutDensity_ = density;
    lines_.clear();
    lineWidths_.clear();
    effectiveSize_ = fontSize_;
    lineHeight_ = 0;
    // Empty text ends here with no lines, and an auto-sized box keeps the size it had.
    if (text_.empty()) return;
    const bool growsWide = autoSize_ == AutoSize::Horizontal || autoSize_ == AutoSize::Both;
    const bool growsTall = autoSize_ == AutoSize::Vertical || autoSize_ == AutoSize::Both;
    const float inf = std::numeric_limits<float>::infinity();
    // The gutter is taken off both sides: a box 100 units wide at density 2 leaves (100 - 4) * 2 =
    // 192 pixels. A side that grows has no limit.
    const float maxW = growsWide ? inf : (width_ - 2 * GUTTER) * density;
    const float maxH = growsTall ? inf : (height_ - 2 * GUTTER) * density;
    // Shrinks by one unit a pass and lands exactly on the minimum: 5.5, 4.5, then 4. A font size
    // already at or below the minimum gets a single pass.
    for (float size = fontSize_;; size = std::max(MIN_AUTO_SIZE, size - 1)) {
        TTF_Font* font =
            Fonts::open(fontName_, std::max(1, static_cast<int>(std::lround(size * density))), bold_);
        lines_.clear();
        lineWidths_.clear();
        // Without a font there are no lines, yet the layout stays valid, so the font is not looked
        // up by another layout until a setter or a new density asks for one.
        if (!font) return;
        effectiveSize_ = size;
        lineHeight_ = static_cast<float>(TTF_FontLineSkip(font));
        size_t start = 0;
        // The <= lets a final line break produce an empty last line: "a\n" gives "a" and "".
        while (start <= text_.size()) {
            const size_t end = std::min(text_.find('\n', start), text_.size());
            const std::string paragraph = text_.substr(start, end - start);
            // A box that grows sideways has an infinite limit, so only the line breaks in the text
            // itself split it.
            if (wordWrap_ && std::isfinite(maxW))
                wrapParagraph(font, paragraph, maxW, lines_);
            else
                lines_.push_back(paragraph);
            start = end + 1;
        }
        float widest = 0;
        for (const auto& l : lines_) {
            lineWidths_.push_back(static_cast<float>(measure(font, l)));
            widest = std::max(widest, lineWidths_.back());
        }
        const float tall = linesHeight();
        const bool fits = widest <= maxW && tall <= maxH;
        // Without auto-scale the first size is accepted even when the text overflows the box.
        if (!autoScale_ || fits || size <= MIN_AUTO_SIZE) {
            // Back to units with both gutters: 90 pixels at density 2 make a box 49 units wide.
            if (growsWide) width_ = widest / density + 2 * GUTTER;
            if (growsTall) height_ = tall / density + 2 * GUTTER;
            return;
        }
    }
}

float TextField::effectiveFontSize() {
    // A valid layout is queried at its own density, so asking does not replace the one made for
    // drawing.
    layout(layoutValid_ ? layoutDensity_ : densityNow());
    return effectiveSize_;
}

const std::vector<std::string>& TextField::lines() {
    layout(layoutValid_ ? layoutDensity_ : densityNow());
    return lines_;
}

Rectangle TextField::textBounds() {
    layout(layoutValid_ ? layoutDensity_ : densityNow());
    if (lines_.empty()) return {};
    const float d = layoutDensity_;
    float widest = 0;
    for (float w : lineWidths_) widest = std::max(widest, w);
    const float w = widest / d, h = linesHeight() / d;
    // In a box 100 wide, text 40 wide starts at 2, 30 or 58 for left, center or right. Centring
    // leaves the gutter out, and text wider than the box starts at a negative x.
    const float x = hAlign_ == "left" ? GUTTER : hAlign_ == "right" ? width_ - GUTTER - w : (width_ - w) / 2;
    const float y = vAlign_ == "top"      ? GUTTER
                    : vAlign_ == "bottom" ? height_ - GUTTER - h
                                          : (height_ - h) / 2;
    return {x, y, w, h};
}

// The old texture is dropped first, so when there are no lines or no font the field is left
// without one and render() draws nothing.
void TextField::redraw(float density) {
    layout(density);
    if (texture_) texture_->dispose();
    texture_.reset();
    textureDensity_ = density;
    if (lines_.empty()) return;
    TTF_Font* font =
        Fonts::open(fontName_, std::max(1, static_cast<int>(std::lround(effectiveSize_ * density))), bold_);
    if (!font) return;
    // Rounded up so that a fraction of a pixel at the edge still has room: 50.3 units at density 2
    // become 101 pixels.
    const int bw = std::clamp(static_cast<int>(std::ceil(width_ * density)), 1, 4096);
    const int bh = std::clamp(static_cast<int>(std::ceil(height_ * density)), 1, 4096);
    auto bitmap = runtime::make<BitmapData>(bw, bh, true, 0);
    const Rectangle tb = textBounds();
    const SDL_Color fg{static_cast<Uint8>(color_ >> 16 & 0xFF), static_cast<Uint8>(color_ >> 8 & 0xFF),
                       static_cast<Uint8>(color_ & 0xFF), 255};
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, lines_[i].c_str(), fg);
        if (!rendered) continue;
        // Fixes the layout of a pixel as 0xAARRGGBB, which the alpha test and the blending below
        // rely on.
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(rendered);
        if (!argb) continue;
        // Each line is aligned by its own width, not by that of the widest line.
        const float lineX = hAlign_ == "left"    ? tb.x * density
                            : hAlign_ == "right" ? (tb.right()) * density - lineWidths_[i]
                                                 : (width_ * density - lineWidths_[i]) / 2;
        const int ox = static_cast<int>(std::lround(lineX));
        const int oy = static_cast<int>(std::lround(tb.y * density + lineStep() * static_cast<float>(i)));
        SDL_LockSurface(argb);
        for (int y = 0; y < argb->h; ++y) {
            // The pitch counts bytes and may include padding, so rows are stepped in bytes before
            // the cast.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                static_cast<const std::uint8_t*>(argb->pixels) + std::ptrdiff_t(y) * argb->pitch);
            // Glyph rows of neighbouring lines can overlap, as with negative leading, so pixels
            // are blended over what is there; fully transparent ones are skipped.
            for (int x = 0; x < argb->w; ++x)
                if (row[x] >> 24)
                    bitmap->setPixel32(ox + x, oy + y, blendOver(bitmap->getPixel32(ox + x, oy + y), row[x]));
        }
        SDL_UnlockSurface(argb);
        SDL_FreeSurface(argb);
    }
    texture_ = Texture::fromBitmapData(bitmap, density);
}

Rectangle TextField::getBounds(const DisplayObject* targetSpace) const {
    return getTransformationMatrix(targetSpace).transformBounds({0, 0, width_, height_});
}

void TextField::render(Painter& painter) {
    const Matrix& base = painter.baseMatrix();
    // Drawn at the density of the surface it lands on (the viewport's pixels per unit), rounded so that a
    // tiny change of the viewport does not lay the text out again.
    const float density = std::round(std::sqrt(std::abs(base.a * base.d - base.b * base.c)) * 100) / 100;
    if (!layoutValid_ || !texture_ || textureDensity_ != density) redraw(density);
    if (!texture_) return;
    // The tint is white because the text colour is already in the pixels.
    painter.drawQuad({0, 0, width_, height_}, 0xFFFFFF, 1, texture_.get(), {0, 0, 1, 1});
}

void TextField::dispose() {
    if (texture_) texture_->dispose();
    texture_.reset();
    DisplayObject::dispose();
}

}  // namespace engine
