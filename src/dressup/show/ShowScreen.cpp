#include "dressup/show/ShowScreen.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "dressup/controls/BannerRoom.h"
#include "engine/Engine.h"
#include "engine/Painter.h"
#include "engine/Stage.h"
#include "engine/Texture.h"
#include "engine/TouchEvent.h"
#include "publishing/AdManager.h"
#include "publishing/Managed.h"
#include "publishing/ShareUtil.h"
#include "publishing/Tracker.h"
#include "runtime/Console.h"
#include "runtime/Timers.h"
#include "system/Locale.h"
#include "system/Screen.h"
#include "system/SystemUtil.h"
#include "system/TTFFont.h"

namespace dressup {

namespace {

// One axis of a bilinear resampling: for each target index the two source indices and the second's weight
// (0..256), over the target range the source covers.
struct AxisTable {
    int begin = 0, end = 0;
    std::vector<int> i0, i1;
    std::vector<std::uint32_t> weight;
};

// The target indices whose centres a source of sourceSize scaled by s and moved by offset covers, within
// [from, to).
std::pair<int, int> coveredRange(int sourceSize, int from, int to, float s, float offset) {
    const int begin = std::clamp(int(std::ceil(offset - 0.5f)), from, to);
    return {begin, std::clamp(int(std::floor(offset + s * float(sourceSize) - 0.5f)) + 1, begin, to)};
}

// Over the covered target indices within [from, to).
AxisTable axisTable(int sourceSize, int from, int to, float s, float offset) {
    AxisTable t;
    std::tie(t.begin, t.end) = coveredRange(sourceSize, from, to, s, offset);
    for (int i = t.begin; i < t.end; ++i) {
        const float p = std::max(0.0f, (float(i) + 0.5f - offset) / s - 0.5f);
        const int a = std::min(int(p), sourceSize - 1);
        t.i0.push_back(a);
        t.i1.push_back(std::min(a + 1, sourceSize - 1));
        t.weight.push_back(std::uint32_t((p - float(a)) * 256));
    }
    return t;
}

// Mixes two rows of n colours byte by byte, each pair with its own weight (0..256) for the second; the
// weights come one per byte. Same bytes as mixing each colour's channels with its weight.
void mixRowsAcross(const std::uint32_t* first, const std::uint32_t* second, const std::uint16_t* weights,
                   std::uint32_t* out, std::size_t n) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(first);
    const auto* b = reinterpret_cast<const std::uint8_t*>(second);
    auto* o = reinterpret_cast<std::uint8_t*>(out);
    for (std::size_t i = 0; i < 4 * n; ++i)
        o[i] = std::uint8_t(std::uint16_t(a[i] * (256 - weights[i]) + b[i] * weights[i]) >> 8);
}

// Mixes two rows of n colours with weight w (0..256) for the second, byte by byte (each product fits 16 bits,
// which lets the compiler work on many channels at once), and makes the result opaque.
void mixRowsOpaque(const std::uint32_t* first, const std::uint32_t* second, std::uint32_t w,
                   std::uint32_t* out, std::size_t n) {
    const auto* a = reinterpret_cast<const std::uint8_t*>(first);
    const auto* b = reinterpret_cast<const std::uint8_t*>(second);
    auto* o = reinterpret_cast<std::uint8_t*>(out);
    const auto wa = std::uint16_t(256 - w), wb = std::uint16_t(w);
    for (std::size_t i = 0; i < 4 * n; ++i) o[i] = std::uint8_t(std::uint16_t(a[i] * wa + b[i] * wb) >> 8);
    for (std::size_t j = 0; j < n; ++j) out[j] |= 0xFF000000u;
}

}  // namespace

void drawScaledOpaque(const engine::BitmapData& source, float s, float dx, float dy,
                      engine::BitmapData& target, std::optional<engine::Rectangle> within) {
    if (s <= 0) return;
    const engine::Rectangle all = within ? within->intersection(target.rect()) : target.rect();
    if (all.isEmpty()) return;
    const AxisTable xs = axisTable(source.width(), int(all.x), int(all.right()), s, dx);
    const AxisTable ys = axisTable(source.height(), int(all.y), int(all.bottom()), s, dy);
    const std::uint32_t* src = source.pixels().data();
    std::uint32_t* out = target.mutablePixels().data();
    const auto sw = std::size_t(source.width()), tw = std::size_t(target.width());
    const std::size_t span = xs.i0.size();
    // Separable: each source row is resampled across once, into one of two row buffers, and kept there for
    // every target row that reads it; a target row then mixes its two buffered rows.
    std::vector<std::uint32_t> buffers[2] = {std::vector<std::uint32_t>(span),
                                             std::vector<std::uint32_t>(span)};
    int buffered[2] = {-1, -1};
    // Across a row: the two source colours of each target pixel are gathered, then mixed byte by byte.
    std::vector<std::uint32_t> left(span), right(span);
    std::vector<std::uint16_t> weights(4 * span);
    for (std::size_t j = 0; j < span; ++j)
        std::fill_n(weights.begin() + std::ptrdiff_t(4 * j), 4, std::uint16_t(xs.weight[j]));
    auto rowAcross = [&](int row, int keep) -> const std::uint32_t* {
        for (int b = 0; b < 2; ++b)
            if (buffered[b] == row) return buffers[b].data();
        const int b = buffered[0] == keep ? 1 : 0;
        const std::uint32_t* line = src + std::size_t(row) * sw;
        for (std::size_t j = 0; j < span; ++j) {
            left[j] = line[xs.i0[j]];
            right[j] = line[xs.i1[j]];
        }
        std::uint32_t* into = buffers[b].data();
        mixRowsAcross(left.data(), right.data(), weights.data(), into, span);
        buffered[b] = row;
        return into;
    };
    for (int y = ys.begin; y < ys.end; ++y) {
        const std::size_t k = std::size_t(y - ys.begin);
        const std::uint32_t* top = rowAcross(ys.i0[k], ys.i1[k]);
        const std::uint32_t* bottom = rowAcross(ys.i1[k], ys.i0[k]);
        mixRowsOpaque(top, bottom, ys.weight[k], out + std::size_t(y) * tw + std::size_t(xs.begin), span);
    }
}

void ShowScreen::describeType(TypeBuilder<ShowScreen>& t) {
    t.variable("shareButton", &ShowScreen::shareButton, {"Skin"});
    t.variable("saveButton", &ShowScreen::saveButton, {"Skin"});
    t.variable("moreGamesButton", &ShowScreen::moreGamesButton, {"Skin"});
    t.variable("closeButton", &ShowScreen::closeButton, {"Skin"});
    t.variable("contentPlaceHolder", &ShowScreen::contentPlaceHolder, {"Skin"});
}

void ShowScreen::setUp() {
    photoPosition_ = {contentPlaceHolder->x(), contentPlaceHolder->y()};
    contentPlaceHolder->removeFromParent();
    saveButton->on<engine::TouchEvent>(engine::TouchEvent::TOUCH, [this](engine::TouchEvent& e) {
        if (e.getTouch(saveButton.get(), engine::TouchPhase::Began))
            onButton(*saveButton, [] {
                trackView("/savelocal");
                ShareUtil::saveLocal();
            });
    });
    shareButton->on<engine::TouchEvent>(engine::TouchEvent::TOUCH, [this](engine::TouchEvent& e) {
        if (e.getTouch(shareButton.get(), engine::TouchPhase::Began))
            onButton(*shareButton, [] {
                trackView("/shareclick");
                ShareUtil::share();
            });
    });
    moreGamesButton->on<engine::TouchEvent>(engine::TouchEvent::TOUCH, [this](engine::TouchEvent& e) {
        if (e.getTouch(moreGamesButton.get(), engine::TouchPhase::Began))
            onButton(*moreGamesButton, [] {
                AdManager::moregames();
                trackView("/moregames");
            });
    });
    on<engine::TouchEvent>(engine::TouchEvent::TOUCH, [this](engine::TouchEvent& e) { onTouch(e); });

    if (SystemUtil::language() == "zh-cn") {
        useAlternativeSharePicture();
        saveButton->setLabel(i18n("保存"));
        moreGamesButton->setLabel(i18n("更多游戏"));
        // Hidden until the promotion list has arrived.
        Managed::add(
            moreGamesButton, [] {}, [] {});
    } else {
        shareButton->setVisible(true);
        // A caption longer than the button is wide takes two lines, set close enough together to keep the
        // caption size; it shrinks only past that.
        if (moreGamesButton->labelField) {
            moreGamesButton->labelField->setWordWrap(true);
            moreGamesButton->labelField->setAutoScale(true);
            moreGamesButton->labelField->setLeading(CAPTION_LEADING);
        }
        logo_ = TolviLogoForMultiPerpose::create("ingame", "share");
        logo_->setPosition(55, 600);
        addChild(logo_);
    }
    const TextFormat caption{TTFFont::defaultFont.fontName, 22.0f, 0xFFFFFFu};
    saveButton->setTextformat(caption);
    moreGamesButton->setTextformat(caption);

    stageListener_ = addEventListener(engine::DisplayObject::ADDED_TO_STAGE, [this](runtime::Event&) {
        removeEventListener(stageListener_);
        stageListener_ = 0;
        layout();
    });
    addEventListener(engine::Stage::STAGE_RESIZE, [this](runtime::Event&) { layout(); });

    giftBox_ = GiftBox::get();
    giftBox_->setPosition(350, 80);
    giftBox_->setScaleX(0.6f);
    giftBox_->setScaleY(0.6f);
    addChild(giftBox_);
}

void ShowScreen::useAlternativeSharePicture() {
    for (int i = 0; i < shareButton->numChildren(); ++i) {
        auto* image = dynamic_cast<engine::Image*>(shareButton->getChildAt(i));
        auto* region = image ? dynamic_cast<engine::SubTexture*>(image->texture()) : nullptr;
        if (!region) continue;
        // The region of the same size and frame, at the pinned pixel position of the same atlas.
        Ref<engine::Texture> atlas(region->parent());
        const float scale = atlas->scale();
        image->setTexture(engine::Texture::fromTexture(
            atlas, {CN_SHARE_X / scale, CN_SHARE_Y / scale, region->region().width, region->region().height},
            region->frame()));
        return;
    }
    runtime::console("GUI: the share button has no atlas picture to replace");
}

void ShowScreen::onButton(PushButton& button, void (*action)()) {
    action();
    // Grey only: a press while grey still acts.
    button.enable(false);
    Ref<PushButton> keep(&button);
    runtime::setTimeout(REENABLE_MS, [keep] { keep->enable(true); });
}

void ShowScreen::onTouch(engine::TouchEvent& touch) {
    if (touch.getTouch(closeButton.get(), engine::TouchPhase::Began)) dispatchEventWith(CLOSE);
}

engine::Rectangle ShowScreen::contentBounds() const {
    engine::Rectangle all;
    bool any = false;
    for (int i = 0; i < numChildren(); ++i) {
        const engine::DisplayObject* child = getChildAt(i);
        if (child == backdrop_.get() || !child->visible()) continue;
        const engine::Rectangle b = child->getBounds(this);
        if (b.width <= 0 || b.height <= 0) continue;
        all = any ? all.unionWith(b) : b;
        any = true;
    }
    return all;
}

void ShowScreen::layout() {
    engine::Stage* stage = this->stage();
    if (!stage) return;
    const float width = stage->stageWidth(), height = stage->stageHeight();
    const engine::Rectangle own = contentBounds();
    if (own.width <= 0 || own.height <= 0) return;

    float scale = 1;
    setScale(1);
    setY(TOP);
    if (TOP + own.bottom() > height) scale = (height - (TOP + own.y) - FOOT) / own.height;
    float x = width * (1 - scale) / 2, y = TOP;

    const BannerRoom room = bannerRoom();
    const float top = y + scale * own.y, bottom = y + scale * own.bottom();
    const float left = x + scale * own.x, right = x + scale * own.right();
    const bool moved = left < 0 || right > width || top < room.top + (room.top > 0 ? EDGE : 0) ||
                       bottom > height - room.bottom;
    if (moved) {
        const float above = std::max(top, room.top + EDGE);
        scale = std::min(
            {scale, (width - 2 * EDGE) / own.width, (height - room.bottom - FOOT - above) / own.height});
        x = width / 2 - scale * (own.x + own.width / 2);
        y = above - scale * own.y;
    }
    // The room left below beyond the foot margin is shared evenly between the top and the foot: all of it
    // where the screen had to shrink (a tall phone's narrow stage), what a stage taller than the design's
    // adds otherwise, so that at the design size the screen keeps its place.
    const float spare = height - room.bottom - FOOT - (y + scale * own.bottom());
    const float shared = moved ? spare : std::min(spare, height - DESIGN_HEIGHT);
    if (shared > 0) y += shared / 2;
    setScale(scale);
    setPosition(x, y);
    if (backdrop_) {
        backdrop_->setScaleX(1 / scaleX());
        backdrop_->setScaleY(1 / scaleX());
        backdrop_->setX(-x / scaleX());
        backdrop_->setY(-y / scaleY());
    }
}

void ShowScreen::setContent(engine::DisplayObject*, const engine::Rectangle&) {
    engine::Engine* engine = engine::Engine::current();
    if (!engine || !engine::renderContext()) {
        runtime::console("SHOW: no engine to photograph");
        return;
    }
    setVisible(false);
    takePhoto();
    setVisible(true);
    layout();
}

void ShowScreen::takePhoto() {
    engine::Engine& engine = *engine::Engine::current();
    // What the player sees: the stage without the pixel its rounding may push past the screen.
    std::optional<engine::Rectangle> shown;
    if (Screen::initialized())
        shown = engine::Rectangle{float(Screen::playArea.x), float(Screen::playArea.y),
                                  float(Screen::playArea.width), float(Screen::playArea.height)};
    // The read-back is the picture sharing gets, so the backdrop is blurred from it into a bitmap of its
    // own rather than from a copy. It is read into again at the next photo unless something besides
    // sharing still holds it: a fresh screen-sized buffer costs more than refilling one.
    screenPicture_ = engine.drawToBitmapData(
        screenPicture_ && screenPicture_->refCount() <= 2 ? screenPicture_ : nullptr, shown);
    const engine::BitmapData& picture = *screenPicture_;

    fitPhoto(picture);
    auto photoTexture = engine::Texture::fromBitmapData(photoBitmap_, PHOTO_TEXTURE_SCALE);
    if (photo_) {
        photo_->removeFromParent();
        photoTexture->root()->adoptDeviceTexture(*photo_->texture()->root());
        photo_->texture()->dispose();
    }
    photo_ = runtime::make<engine::Image>(photoTexture);
    photo_->setPosition(photoPosition_.x, photoPosition_.y);
    photo_->setScaleX(PHOTO_SCALE);
    photo_->setScaleY(PHOTO_SCALE);

    if (!screenCopy_ || screenCopy_->width() != picture.width() || screenCopy_->height() != picture.height())
        screenCopy_ = runtime::make<engine::BitmapData>(picture.width(), picture.height(), false);
    screenCopy_->blurFrom(picture, BACKDROP_BLUR, BACKDROP_BLUR);
    placeBackdrop();
    addChildAt(photo_, getChildIndex(backdrop_.get()) + 1);
    // Last: sharing may draw its watermark into the picture.
    ShareUtil::snap(screenPicture_);
}

void ShowScreen::fitPhoto(const engine::BitmapData& picture) {
    if (!photoBitmap_)
        photoBitmap_ = runtime::make<engine::BitmapData>(PHOTO_WIDTH, PHOTO_HEIGHT, false, 0xFF000000u);
    engine::BitmapData& photo = *photoBitmap_;
    const float cw = float(picture.width()), ch = float(picture.height());
    const float cover = std::max(PHOTO_WIDTH / cw, PHOTO_HEIGHT / ch);
    const float whole = std::min(PHOTO_WIDTH / cw, PHOTO_HEIGHT / ch);
    const float wholeX = (PHOTO_WIDTH - whole * cw) / 2, wholeY = (PHOTO_HEIGHT - whole * ch) / 2;
    // The whole picture, never cut: where its shape differs from the photo's, a blurred copy that covers
    // the photo fills the margins beside it. Only the margins are blurred, and the copy is drawn only as
    // far as their blur reaches (unless the margins' boxes reach into each other, when the whole copy is).
    if (cover != whole) {
        const auto [left, right] = coveredRange(picture.width(), 0, PHOTO_WIDTH, whole, wholeX);
        const auto [top, bottom] = coveredRange(picture.height(), 0, PHOTO_HEIGHT, whole, wholeY);
        const float l = float(left), r = float(right), t = float(top), b = float(bottom);
        std::vector<engine::Rectangle> margins;
        for (const engine::Rectangle& m :
             {engine::Rectangle{0, 0, PHOTO_WIDTH, t}, engine::Rectangle{0, b, PHOTO_WIDTH, PHOTO_HEIGHT - b},
              engine::Rectangle{0, t, l, b - t}, engine::Rectangle{r, t, PHOTO_WIDTH - r, b - t}})
            if (!m.isEmpty()) margins.push_back(m);
        constexpr float REACH = (BACKDROP_BLUR - 1) / 2;
        auto reach = [&](const engine::Rectangle& m) {
            return engine::Rectangle{m.x - REACH, m.y - REACH, m.width + 2 * REACH, m.height + 2 * REACH}
                .intersection(photo.rect());
        };
        bool apart = true;
        for (std::size_t i = 0; i < margins.size(); ++i)
            for (std::size_t j = 0; j < margins.size(); ++j)
                apart = apart && (i == j || reach(margins[i]).intersection(margins[j]).isEmpty());
        if (!apart) margins = {photo.rect()};
        const float coverX = (PHOTO_WIDTH - cover * cw) / 2, coverY = (PHOTO_HEIGHT - cover * ch) / 2;
        for (const engine::Rectangle& m : margins) {
            drawScaledOpaque(picture, cover, coverX, coverY, photo, reach(m));
            photo.applyBoxBlur(BACKDROP_BLUR, BACKDROP_BLUR, m);
        }
    }
    drawScaledOpaque(picture, whole, wholeX, wholeY, photo);
}

void ShowScreen::placeBackdrop() {
    const float stageHeight = engine::Engine::current()->stage().stageHeight();
    auto texture = engine::Texture::fromBitmapData(screenCopy_, float(screenCopy_->height()) / stageHeight);
    if (!backdrop_) {
        backdrop_ = runtime::make<engine::Image>(texture);
        addChildAt(backdrop_, 0);
        // Covers the stage from its top-left corner whatever the screen's own position and scale.
        backdrop_->setScaleX(1 / scaleX());
        backdrop_->setScaleY(1 / scaleX());
        backdrop_->setX(-x() / scaleX());
        backdrop_->setY(-y() / scaleY());
        return;
    }
    Ref<engine::Texture> old(backdrop_->texture());
    texture->root()->adoptDeviceTexture(*old->root());
    backdrop_->setTexture(texture);
    backdrop_->readjustSize();
    old->dispose();
}

void ShowScreen::dispose() {
    if (photo_) photo_->texture()->dispose();
    if (backdrop_) backdrop_->texture()->dispose();
    SkinComponent::dispose();
}

}  // namespace dressup
