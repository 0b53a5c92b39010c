/*
 * Resamples live camera frames in software into a turned face bitmap and shows it as a textured
 * image behind a mask. attachCamera chooses the turn, asks the camera for a size and builds the
 * bitmap, texture and image once; resume then listens for frame events. Every second event reaches
 * drawCurrentFrame, which skips a picture already drawn and otherwise runs drawCameraFrame and
 * refreshes the texture. pause ends the listening but keeps the camera, so resume can carry on,
 * while dispose lets the camera go.
 */
#include "dressup/show/CameraVideo.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "runtime/Frame.h"

namespace dressup {

namespace {

// The range test is on v itself, so 0.7 is refused although it rounds to 1. Its negated form also
// refuses NaN.
int checkedSide(double v) {
    const int side = int(std::lround(v));
    if (!(v >= 1 && v <= 4096)) throw std::invalid_argument("CameraVideo: size outside 1..4096");
    return side;
}

std::uint32_t lerpChannel(std::uint32_t p00, std::uint32_t p10, std::uint32_t p01, std::uint32_t p11,
                          int shift, std::uint32_t fx, std::uint32_t fy) {
    // Both weights stay below 256, so the sum is at most 255 * 65536 and fits 32 bits; the final
    // shift by 16 removes both factors of 256. Channels 100 and 200 with fx 128 give 38400 in each
    // row, hence 150.
    const std::uint32_t top = ((p00 >> shift & 0xFF) * (256 - fx) + (p10 >> shift & 0xFF) * fx);
    const std::uint32_t bottom = ((p01 >> shift & 0xFF) * (256 - fx) + (p11 >> shift & 0xFF) * fx);
    return ((top * (256 - fy) + bottom * fy) >> 16) << shift;
}

// Bilinear between the four pixel centres nearest to (x, y) in frame pixels, edges clamped, weights in 1/256.
std::uint32_t sampleFrame(const std::uint32_t* src, int fw, int fh, float x, float y) {
    // Pixel centres lie at half coordinates. Taking off 0.5 leaves the left pixel's index and the
    // right one's weight: x = 3.25 becomes 2.75, so pixels 2 and 3 with weight 192.
    const float sx = std::max(0.0f, x - 0.5f), sy = std::max(0.0f, y - 0.5f);
    const int ix = std::min(int(sx), fw - 1), iy = std::min(int(sy), fh - 1);
    const int ix1 = std::min(ix + 1, fw - 1), iy1 = std::min(iy + 1, fh - 1);
    const auto wx = std::uint32_t((sx - float(ix)) * 256), wy = std::uint32_t((sy - float(iy)) * 256);
    const std::uint32_t p00 = src[iy * fw + ix], p10 = src[iy * fw + ix1];
    const std::uint32_t p01 = src[iy1 * fw + ix], p11 = src[iy1 * fw + ix1];
    return 0xFF000000u | lerpChannel(p00, p10, p01, p11, 16, wx, wy) |
           lerpChannel(p00, p10, p01, p11, 8, wx, wy) | lerpChannel(p00, p10, p01, p11, 0, wx, wy);
}

// The mean of the 2 x 2 pixels whose shared corner is (x, y), rounded down: what the bilinear sample at an
// interior pixel corner gives, its weights all being one half.
inline std::uint32_t averageAtCorner(const std::uint32_t* src, int fw, int x, int y) {
    // Needs x in 1..fw-1 and y of at least 1 and below the frame height, because it reads columns
    // x-1 and x of rows y-1 and y.
    const std::uint32_t* top = src + std::size_t(y - 1) * std::size_t(fw) + (x - 1);
    const std::uint32_t* bottom = top + fw;
    // Red and blue are summed in one word: four times 255 is 1020, ten bits, which fits the gap
    // between them. The mask after the shift drops the remainders.
    const std::uint32_t rb =
        (top[0] & 0xFF00FFu) + (top[1] & 0xFF00FFu) + (bottom[0] & 0xFF00FFu) + (bottom[1] & 0xFF00FFu);
    const std::uint32_t g =
        (top[0] & 0xFF00u) + (top[1] & 0xFF00u) + (bottom[0] & 0xFF00u) + (bottom[1] & 0xFF00u);
    return 0xFF000000u | (rb >> 2 & 0xFF00FFu) | (g >> 2 & 0xFF00u);
}

// The comparison is exact on purpose: a step that is slightly off takes the general path, which
// needs no particular scale.
bool isHalvingStep(float v) {
    return v == 0 || v == 2 || v == -2;
}

bool isInteger(float v) {
    return std::floor(v) == v;
}

}  // namespace

void drawCameraFrame(const runtime::CameraFrame& frame, const engine::Matrix& matrix,
                     engine::BitmapData& target) {
    if (frame.width <= 0 || frame.height <= 0) return;
    // Going backwards from target to frame gives each covered target pixel one value and leaves no
    // holes.
    const engine::Matrix inverse = matrix.inverted();
    const engine::Rectangle bounds = matrix.transformBounds({0, 0, float(frame.width), float(frame.height)});
    const int x0 = std::max(0, int(std::floor(bounds.x))), y0 = std::max(0, int(std::floor(bounds.y)));
    const int x1 = std::min(target.width(), int(std::ceil(bounds.right())));
    const int y1 = std::min(target.height(), int(std::ceil(bounds.bottom())));
    const int fw = frame.width, fh = frame.height;
    const std::uint32_t* src = frame.pixels.data();
    std::uint32_t* out = target.mutablePixels().data();
    const auto tw = std::size_t(target.width());
    if (x0 >= x1 || y0 >= y1) return;
    const engine::Point first = inverse.transform(float(x0) + 0.5f, float(y0) + 0.5f);
    // A frame of twice the target's size, turned or mirrored by quarter turns: every target pixel centre
    // falls on a frame pixel corner, so that the bilinear sample is the mean of the four pixels around it.
    if (isHalvingStep(inverse.a) && isHalvingStep(inverse.b) && isHalvingStep(inverse.c) &&
        isHalvingStep(inverse.d) && inverse.a * inverse.d != inverse.b * inverse.c && isInteger(first.x) &&
        isInteger(first.y)) {
        // These are whole numbers, so the conversions are exact and positions do not drift. For a
        // 1280 x 960 frame mirrored into 480 x 640, the first pixel reads corner (1279, 959); a
        // column moves sy by -2 and a row moves sx by -2.
        const int stepX = int(inverse.a), stepY = int(inverse.b), rowX = int(inverse.c),
                  rowY = int(inverse.d);
        // In strips of a few target columns: a turned frame is read across its rows, and a strip keeps the
        // frame lines it reads in the cache for the following target rows.
        constexpr int STRIP = 32;
        for (int xs = x0; xs < x1; xs += STRIP) {
            const int xe = std::min(x1, xs + STRIP);
            for (int y = y0; y < y1; ++y) {
                int sx = int(first.x) + (xs - x0) * stepX + (y - y0) * rowX;
                int sy = int(first.y) + (xs - x0) * stepY + (y - y0) * rowY;
                std::uint32_t* o = out + std::size_t(y) * tw;
                for (int x = xs; x < xe; ++x, sx += stepX, sy += stepY) {
                    if (sx < 0 || sy < 0 || sx >= fw || sy >= fh) continue;
                    // A corner on the frame's top or left edge lacks neighbours on one side, so
                    // the clamping sampler takes it.
                    o[x] = sx > 0 && sy > 0 ? averageAtCorner(src, fw, sx, sy)
                                            : sampleFrame(src, fw, fh, float(sx), float(sy));
                }
            }
        }
        return;
    }
    for (int y = y0; y < y1; ++y) {
        // Each row starts from a fresh transform, so the rounding errors of the additions never
        // carry over to the next row.
        engine::Point s = inverse.transform(float(x0) + 0.5f, float(y) + 0.5f);
        std::uint32_t* o = out + std::size_t(y) * tw;
        for (int x = x0; x < x1; ++x, s.x += inverse.a, s.y += inverse.b) {
            // The bounds were rounded outwards and a turned frame need not fill them. Without this
            // test the sampler's clamping would smear edge pixels outside the frame.
            if (s.x < 0 || s.y < 0 || s.x >= float(fw) || s.y >= float(fh)) continue;
            o[x] = sampleFrame(src, fw, fh, s.x, s.y);
        }
    }
}

CameraVideo::CameraVideo(double width, double height)
    : w_(width),
      h_(height),
      surface_(std::make_unique<runtime::VideoSurface>(checkedSide(height), checkedSide(width))) {}

CameraVideo::~CameraVideo() {
    // The listener's callback holds a plain this, so it must go before the object does.
    stopRefreshing();
}

Ref<CameraVideo> CameraVideo::createWithMask(Ref<engine::BitmapData> bitmapData,
                                             Ref<runtime::Camera> source) {
    if (!bitmapData) throw std::invalid_argument("CameraVideo.createWithMask: no mask bitmap");
    auto video = runtime::make<CameraVideo>(bitmapData->width(), bitmapData->height());
    video->setMask(bitmapData);
    if (source) video->attachCamera(source);
    return video;
}

void CameraVideo::setMask(Ref<engine::BitmapData> bitmap) {
    if (maskImage_) {
        // The texture was made here by an earlier call, so it is freed here before its image is
        // dropped.
        if (auto* t = maskImage_->texture()) t->dispose();
        maskImage_.reset();
    }
    if (bitmap) maskImage_ = runtime::make<engine::Image>(engine::Texture::fromBitmapData(bitmap));
    PixelMaskDisplayObject::setMask(maskImage_);
}

void CameraVideo::attachCamera(Ref<runtime::Camera> camera, int direct) {
    const auto w = float(w_), h = float(h_);
    // A quarter turn, then for direct 1 a mirror: (x, y) -> (w - y, h - x); otherwise (x, y) -> (w - y, x).
    mapping_ = direct == 1 ? engine::Matrix{0, -1, -1, 0, w, h} : engine::Matrix{0, 1, -1, 0, w, 0};
    surface_->attachCamera(nullptr);
    camera_ = std::move(camera);
    if (!camera_) {
        pause();
        return;
    }
    // Twice the surface's size lets drawCameraFrame use its four-pixel average; a camera
    // delivering another size still works through the general path.
    camera_->setMode(2 * surface_->width(), 2 * surface_->height(), CAPTURE_FPS);
    if (!faceBitmap_) {
        faceBitmap_ = runtime::make<engine::BitmapData>(checkedSide(w_), checkedSide(h_), false, 0xFF000000u);
        faceTexture_ = engine::Texture::fromBitmapData(faceBitmap_);
        faceImage_ = runtime::make<engine::Image>(faceTexture_);
        addChildAt(faceImage_, 0);
    }
    // Forgets the old camera's serial, so a new frame that happens to carry the same number is
    // still drawn.
    drawnSerial_ = 0;
    resume();
}

void CameraVideo::pause() {
    surface_->attachCamera(nullptr);
    stopRefreshing();
}

void CameraVideo::resume() {
    if (!camera_ || isDisposed()) return;
    surface_->attachCamera(camera_);
    // Already listening: a second call neither adds a listener nor disturbs the alternation.
    if (frameListener_.active()) return;
    skipNext_ = true;
    frameListener_ = runtime::listenScoped(runtime::frameEvents(), runtime::ENTER_FRAME,
                                           [this](runtime::Event&) { onFrame(); });
}

void CameraVideo::dispose() {
    // Listening stops first, so no frame event can draw into the disposed texture.
    pause();
    camera_.reset();
    if (faceTexture_) faceTexture_->dispose();
    setMask(nullptr);
    PixelMaskDisplayObject::dispose();
}

void CameraVideo::onFrame() {
    // resume sets the flag, so events 1, 3, 5 pass and 2, 4, 6 draw.
    const bool skip = skipNext_;
    skipNext_ = !skipNext_;
    if (!skip) drawCurrentFrame();
}

void CameraVideo::drawCurrentFrame() {
    const runtime::CameraFrame* frame = surface_->currentFrame();
    if (!frame || !faceBitmap_ || frame->serial == drawnSerial_) return;
    drawnSerial_ = frame->serial;
    // The frame is shown at the surface's size, then turned into the face bitmap.
    const engine::Matrix toSurface = engine::Matrix::scaling(
        float(surface_->width()) / float(frame->width), float(surface_->height()) / float(frame->height));
    // Scaling applies first, then the turn: frame point (1280, 0) becomes (640, 0) on a 640 x 480
    // surface and, mirrored, (480, 0) in the face bitmap.
    drawCameraFrame(*frame, toSurface.concat(mapping_), *faceBitmap_);
    faceTexture_->root()->updateFromSource();
    faceImage_->setRequiresRedraw();
}

// Leaves the surface's camera alone; pause detaches that itself.
void CameraVideo::stopRefreshing() {
    frameListener_.reset();
}

}  // namespace dressup
