/*
 * Draws flat-coloured and textured rectangles by handing quads to the Painter. An image takes its
 * first size from its texture and from then on stretches the texture to its local size. Filtering
 * is state of the root texture, shared by the pictures cut from it, so it is settled before the
 * quads go out. A large, mostly empty picture is tried first as bands of visible cells, and a
 * single quad is the fallback.
 */
#include "engine/Quad.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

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

// The base is built before the body runs, so a null texture passes as size 0 to reach the throw
// below. The pointer is moved only after its size was read.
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
    // A texture 100 wide in an image 200 wide gives sx = 2; a frame x of -5 then puts the picture
    // at x = 10.
    const float sx = localWidth() / texture_->width(), sy = localHeight() / texture_->height();
    Rectangle r{0, 0, texture_->regionWidth() * sx, texture_->regionHeight() * sy};
    if (frame) r.x = -frame->x * sx, r.y = -frame->y * sy;
    ConcreteTexture* root = texture_->root();
    const bool smooth = smoothing_ && painter.smoothingAllowed();
    if (root->smoothing() != smooth) {
        painter.flush();  // the pending batch was meant with the old filtering
        root->setSmoothing(smooth);
    }
    if (fastPictureDrawing() && drawVisibleBands(painter, r)) return;
    painter.drawQuad(r, color(), 1, texture_.get(), texture_->uvRect());
}

bool Image::drawVisibleBands(Painter& painter, const Rectangle& r) {
    const ConcreteTexture* root = texture_->root();
    const auto& cells = root->visibleCells();
    // Without a cell map nothing is known about empty stretches, so the caller draws the whole
    // picture.
    if (cells.empty()) return false;
    // The region in the root's pixels, and the cells it touches.
    const Rectangle uv = texture_->uvRect();
    const float pw = float(root->pixelWidth()), ph = float(root->pixelHeight());
    const float x0 = uv.x * pw, y0 = uv.y * ph, x1 = (uv.x + uv.width) * pw, y1 = (uv.y + uv.height) * ph;
    constexpr int CELL = ConcreteTexture::CELL;
    // Half-open cell ranges. An edge lying exactly on a cell border takes in one cell more, which
    // the clamping to x1 and y1 below cuts away.
    const int c0 = std::max(0, int(x0) / CELL),
              c1 = std::min(root->cellColumns(), int(std::ceil(x1)) / CELL + 1);
    const int r0 = std::max(0, int(y0) / CELL),
              r1 = std::min(root->cellRows(), int(std::ceil(y1)) / CELL + 1);
    if ((x1 - x0) * (y1 - y0) < 256.0f * 256.0f || c1 <= c0 || r1 <= r0) return false;
    // Each cell row as runs of visible cells; rows with the same runs make one band.
    struct Band {
        int top, bottom;
        std::vector<std::pair<int, int>> runs;
    };
    std::vector<Band> bands;
    // Decides between bands and one quad: of 100 cells touched, 70 visible ones still give bands
    // (700 > 700 is false), 71 do not.
    std::size_t visible = 0;
    std::vector<std::pair<int, int>> runs;
    for (int row = r0; row < r1; ++row) {
        runs.clear();
        for (int c = c0; c < c1; ++c) {
            if (!cells[std::size_t(row) * root->cellColumns() + c]) continue;
            ++visible;
            // A run is half-open, so a visible cell at its end index extends it by one.
            if (!runs.empty() && runs.back().second == c)
                runs.back().second = c + 1;
            else
                runs.emplace_back(c, c + 1);
        }
        if (!bands.empty() && bands.back().bottom == row && bands.back().runs == runs)
            bands.back().bottom = row + 1;
        else
            bands.push_back({row, row + 1, runs});
    }
    // Mostly visible pictures are cheaper as one quad than as bands.
    if (visible * 10 > std::size_t(c1 - c0) * std::size_t(r1 - r0) * 7) return false;
    const float sx = r.width / (x1 - x0), sy = r.height / (y1 - y0);
    for (const Band& band : bands) {
        // Cells may reach past the region; clamping to its edges keeps neighbouring pictures of
        // the same root out.
        const float top = std::max(y0, float(band.top * CELL)),
                    bottom = std::min(y1, float(band.bottom * CELL));
        for (const auto& [first, last] : band.runs) {
            const float left = std::max(x0, float(first * CELL)), right = std::min(x1, float(last * CELL));
            if (right <= left || bottom <= top) continue;
            // With r.x = 10, x0 = 100 and sx = 0.5, a run starting at root pixel 164 lands at x =
            // 42. The uv rectangle is in fractions of the root.
            painter.drawQuad(
                {r.x + (left - x0) * sx, r.y + (top - y0) * sy, (right - left) * sx, (bottom - top) * sy},
                color(), 1, texture_.get(), {left / pw, top / ph, (right - left) / pw, (bottom - top) / ph});
        }
    }
    return true;
}

}  // namespace engine
