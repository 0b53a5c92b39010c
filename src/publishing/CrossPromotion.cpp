/*
 * Loads the cross-promotion feed and shows its links as a grid of pictures in a closable window.
 * The feed's result names one icon sheet followed by links; CrossPromotionConfig loads the sheet,
 * creates an entry for each link and then announces completion. Entries share a static list whose
 * order decides which tile of the sheet each one gets. The window takes the entries through
 * setDataProvider, lays itself out when it joins a native stage, and holds back presses on that
 * stage until it is removed.
 */
#include "publishing/CrossPromotion.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "engine/NativeStage.h"
#include "publishing/AdConfig.h"
#include "publishing/Managed.h"
#include "publishing/PublishingSettings.h"
#include "resources/ImageRes.h"
#include "resources/ResLoader.h"
#include "resources/ResManager.h"
#include "runtime/Capabilities.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/NavigateToURL.h"
#include "runtime/Random.h"
#include "runtime/extensions/Extensions.h"
#include "system/CallLater.h"
#include "system/GameInfo.h"
#include "system/Log.h"
#include "system/Screen.h"
#include "system/SystemUtil.h"

namespace dressup {

namespace {

// The background's top-right corner relative to the close button's origin, and how far inside that corner
// the close picture keeps, all in the background's unscaled units.
constexpr float CLOSE_CORNER_X = 20, CLOSE_CORNER_Y = 10, CLOSE_INSET = 8;

// Empty items are kept, so "a,,b" gives three. Even empty text gives one item, which lets the feed
// handler take the first without a test.
std::vector<std::string> splitAtCommas(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const auto comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

// A missing or undecodable picture throws, so building the window fails early instead of showing
// it without its background or title.
Ref<engine::BitmapData> embeddedBitmap(const std::string& name) {
    auto asset = runtime::EmbeddedAssets::get(name);
    if (!asset || !asset->bytes) throw std::runtime_error("PROMOTION: no embedded picture " + name);
    auto decoded = runtime::decodeImage(*asset->bytes);
    if (!decoded.ok()) throw std::runtime_error("PROMOTION: " + name + ": " + decoded.error);
    return runtime::make<engine::BitmapData>(std::move(decoded.image));
}

// The stage size the window lays itself out in, for the native stage's scale mode as measured at start.
std::pair<float, float> measuredStageSize(const engine::NativeStage& stage) {
    // Before Screen has been measured, the stage's current size stands in. Scale modes other than
    // the three named below use the full screen size.
    if (!Screen::initialized()) return {stage.stageWidth(), stage.stageHeight()};
    const std::string& mode = stage.scaleMode();
    if (mode == "exactFit") return {float(Screen::exactWidth), float(Screen::exactHeight)};
    if (mode == "noBorder") return {float(Screen::nbWidth), float(Screen::nbHeight)};
    if (mode == "showAll") return {float(Screen::saWidth), float(Screen::saHeight)};
    return {float(stage.fullScreenWidth()), float(stage.fullScreenHeight())};
}

}  // namespace

// ---------------------------------------------------------------- entries

PromotionEntryNative::PromotionEntryNative(std::string textureURL, std::string link, bool)
    : textureURL_(std::move(textureURL)), link_(std::move(link)) {
    // The place in entries_ is both the name's number and the tile's index, so entries must be
    // created in the order of the sheet's tiles.
    setName("entry" + std::to_string(entries_.size()));
    entries_.push_back(Ref<PromotionEntryNative>(this));
    addEventListener(engine::NativeStage::CLICK, [this](runtime::Event&) { onClick(); });
    // The first entry loads the sheet for all of them. Cutting waits for callLater, so that
    // entries created right after this one in the same loop are in the list even if the sheet is
    // delivered at once.
    if (!sheetStarted_) {
        sheetStarted_ = true;
        ResManager::getResAsync(
            textureURL_,
            [](Ref<Res> res) {
                auto image = runtime::dynamicRef<ImageRes>(res);
                if (!image || !image->bitmapData) return;
                Ref<engine::BitmapData> sheet = image->bitmapData;
                callLater([sheet] { distribute(*sheet); });
            },
            ResManager::DEFAULT_LOADER, resType<ImageRes>());
    }
}

void PromotionEntryNative::distribute(const engine::BitmapData& sheet) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        auto tile = runtime::make<engine::BitmapData>(TILE, TILE, false, 0xFFFFFFFF);
        // Tiles run in rows of four: index 5 is column 1, row 1, so its corner lies at (TILE,
        // TILE).
        const float x = float((i % 4) * TILE), y = float((i / 4) * TILE);
        // A sheet smaller than its tiles is cut as far as it goes; the rest of the tile stays white.
        const float w = std::clamp(float(sheet.width()) - x, 0.0f, float(TILE));
        const float h = std::clamp(float(sheet.height()) - y, 0.0f, float(TILE));
        if (w > 0 && h > 0) tile->copyPixels(sheet, {x, y, w, h}, {0, 0});
        entries_[i]->showTile(tile);
    }
}

void PromotionEntryNative::showTile(Ref<engine::BitmapData> tile) {
    tile_ = tile;
    removeChildren(0, -1, true);
    auto picture = runtime::make<engine::Image>(engine::Texture::fromBitmapData(tile));
    picture->setName("picture");
    addChild(picture);
    const float factor = SHOWN_HEIGHT / TILE;
    setScale(factor);
    // The clip is set in the entry's unscaled units; dividing by the factor makes the visible part
    // WINDOW_WIDTH by WINDOW_HEIGHT once the scale is applied.
    setClipRect(engine::Rectangle{WINDOW_X, 0, WINDOW_WIDTH / factor, WINDOW_HEIGHT / factor});
}

void PromotionEntryNative::onClick() {
    // A link that is not a web address is taken as a store page, which opens on iOS when the
    // native extension supports it; elsewhere the click does nothing.
    if (runtime::isWebAddress(link_)) {
        runtime::navigateToURL(link_);
        return;
    }
    auto& ext = runtime::extensions().nativeUtility;
    if (SystemUtil::platform() == "IOS" && ext && ext->isSupported()) ext->openStorePage(link_);
}

void PromotionEntryNative::resetForTests() {
    // List and flag go together: the next entry is numbered from 0 again and starts a new sheet
    // load.
    entries_.clear();
    sheetStarted_ = false;
}

// ---------------------------------------------------------------- feed

CrossPromotionConfig::CrossPromotionConfig(std::string p) : Res(std::move(p)) {
    dataFormat = runtime::URLLoaderDataFormat::TEXT;
    maxBytes = MAX_BODY_BYTES;
}

Ref<engine::DisplayObject> CrossPromotionConfig::createEntry(const std::string& textureURL,
                                                             const std::string& link) {
    return runtime::make<PromotionEntryNative>(textureURL, link, true);
}

void CrossPromotionConfig::completeHandler(runtime::Event& event) {
    takeRawCompletion(event);
    if (data.size() > MAX_BODY_BYTES) return failProcessing("promotion feed larger than 1 MiB refused");
    auto feed = nlohmann::json::parse(text, nullptr, false);
    trace2("[CrossPromotion]", url);
    if (feed.is_discarded() || !feed.is_object())
        return failProcessing("promotion feed is not a JSON object");
    errorCode = feedErrorCode(feed);
    trace2("[CrossPromotion]", errorCode);
    // A feed without a readable code has -1 here and is refused like one that reports an error.
    if (errorCode != 0) return failProcessing("promotion feed errorCode " + std::to_string(errorCode));
    const auto result = feed.find("result");
    if (result == feed.end() || !result->is_string())
        return failProcessing("promotion feed without a result");
    auto items = splitAtCommas(result->get<std::string>());
    // For "sheet,a,b" the sheet is the first item and the links are a and b; a result without
    // commas gives a sheet and no links.
    const std::string sheet = items.front();
    std::vector<std::string> links(items.begin() + 1, items.end());
    if (links.size() > MAX_ENTRIES) {
        trace2("[CrossPromotion] links beyond the first", MAX_ENTRIES,
               "dropped:", links.size() - MAX_ENTRIES);
        links.resize(MAX_ENTRIES);
    }
    Ref<CrossPromotionConfig> self(this);
    // A sheet that cannot be loaded fails the feed, so that its queue's batch can end.
    auto failure = std::make_shared<runtime::ListenerId>(0);
    *failure = ResManager::notifications().addEventListener(
        ResManager::RESOURCE_FAILED, [self, sheet, failure](runtime::Event& e) {
            // The notification is shared by all resources, so failures of other paths are passed
            // over.
            if (e.dataAs<std::string>() != sheet) return;
            ResManager::notifications().removeEventListener(*failure);
            self->failProcessing("icon sheet " + sheet + " could not be loaded");
        });
    ResManager::getResAsync(
        sheet,
        [self, sheet, links, failure](Ref<Res>) {
            // Once the sheet is there, a later failure of the same path must not fail this feed;
            // removal also ends the listener's hold on the resource.
            ResManager::notifications().removeEventListener(*failure);
            for (const auto& link : links) self->dataProvider.push_back(self->createEntry(sheet, link));
            // Completion is announced in a later step, when dataProvider is already full, so
            // listeners can read the entries straight away.
            callLater([self] {
                self->state = ResState::LoadComplete;
                self->announceComplete();
            });
        },
        ResManager::DEFAULT_LOADER, resType<ImageRes>());
}

std::string CPConfigNative::requestAddress() {
    const auto& caps = runtime::capabilities();
    // The values fill the template's placeholders by position, so their order here must follow the
    // template's numbering.
    return hostFor(PublishingKeys::PROMOTION_HOST_CN, PublishingKeys::PROMOTION_HOST_INTL) +
           fillTemplate(PATH_TEMPLATE, {GameInfo::managedID(), caps.os, caps.language, applicationVersion(),
                                        GameInfo::pubChannel});
}

Ref<engine::DisplayObject> CPConfigNative::createEntry(const std::string& textureURL,
                                                       const std::string& link) {
    return runtime::make<PromotionEntryNative>(textureURL, link, true);
}

// ---------------------------------------------------------------- window

CrossPromotionWindow::CrossPromotionWindow() {
    setName("promotionWindow");
    auto bg = embeddedBitmap("cp_background");
    auto title = embeddedBitmap("cp_title");
    // The strip holds two captions stacked; the clip at (145, 24) shows the upper one in Chinese.
    const float stripY = SystemUtil::language() == "zh-cn" ? 0 : 32;
    // The caption is copied into the background bitmap before the texture is made from it below,
    // so the title scales and moves with the background.
    bg->copyPixels(*title, {0, stripY, 274, 32}, {145, 24}, true);
    backgroundWidth_ = float(bg->width());
    backgroundHeight_ = float(bg->height());

    // A quad of 1 x 1 lets onAdded set its size directly as a scale. It is added first and so lies
    // beneath the background, the grid and the close button.
    dimmer_ = runtime::make<engine::Quad>(1, 1, 0x000000);
    dimmer_->setName("dimmer");
    dimmer_->setVisible(false);
    addChild(dimmer_);
    background_ = runtime::make<engine::Image>(engine::Texture::fromBitmapData(bg));
    background_->setName("background");
    addChild(background_);
    grid_ = runtime::make<engine::Sprite>();
    grid_->setName("grid");
    addChild(grid_);
    close_ = runtime::make<engine::Sprite>();
    close_->setName("closeButton");
    // The button's origin lies 20 units left of the background's right edge and 10 above its top; its
    // picture hangs from there so that it sits inside the window's top-right corner, never past it.
    auto closePicture = runtime::make<engine::Image>(embeddedTexture("cp_close"));
    // For a picture 40 wide, x is 20 - 40 - 8 = -28, so its right edge is at 12, 8 units inside
    // the corner at 20.
    closePicture->setPosition(CLOSE_CORNER_X - closePicture->width() - CLOSE_INSET,
                              CLOSE_CORNER_Y + CLOSE_INSET);
    close_->addChild(closePicture);
    addChild(close_);
    close_->addEventListener(engine::NativeStage::CLICK, [this](runtime::Event&) {
        engine::DisplayObjectContainer* p = parent();
        // Read before the removal, after which the window has no parent or stage. The extra
        // reference keeps the window alive if its parent held the last one.
        const bool onStage = p && p == static_cast<engine::DisplayObjectContainer*>(stage());
        Ref<CrossPromotionWindow> keep(this);
        removeFromParent();
        trace2("removed, parent is stage?", onStage);
    });

    addEventListener(engine::DisplayObject::ADDED_TO_STAGE, [this](runtime::Event&) { onAdded(); });
    addEventListener(engine::DisplayObject::REMOVED_FROM_STAGE, [this](runtime::Event&) { onRemoved(); });
}

CrossPromotionWindow::~CrossPromotionWindow() {
    // Takes the blockers off the stage if they are still there when the window ends.
    onRemoved();
}

// Sizes the window for the current stage, on each joining. On a stage that is not native nothing
// is laid out and no input is blocked.
void CrossPromotionWindow::onAdded() {
    auto* native = dynamic_cast<engine::NativeStage*>(stage());
    if (!native) return;
    const auto [w, h] = measuredStageSize(*native);
    // The dimmer is twice the stage in each direction and centred on it: with w = 800 it runs from
    // -400 to 1200, covering the area beyond the stage's edges too.
    dimmer_->setPosition(-w / 2, -h / 2);
    dimmer_->setScaleX(2 * w);
    dimmer_->setScaleY(2 * h);
    dimmer_->setAlpha(0.5f);
    dimmer_->setVisible(true);

    const float margin = float(static_cast<int>(0.22f * h));
    // The background first fills the width less 10 units a side. On a landscape screen that leaves
    // less than the margin above, the height decides instead. A 600 x 400 background on a 1000 x
    // 500 stage would be 653 high; with a margin of 110 it becomes 280 high, scale 0.7, 420 wide,
    // placed at (290, 110).
    float scale = (w - 20) / backgroundWidth_;
    float bw = w - 20, bh = backgroundHeight_ * scale;
    float by = (h - bh) / 2;
    if (native->fullScreenWidth() > native->fullScreenHeight() && by < margin) {
        bh = h - 2 * margin;
        scale = bh / backgroundHeight_;
        bw = backgroundWidth_ * scale;
    }
    const float bx = (w - bw) / 2;
    by = (h - bh) / 2;
    background_->setPosition(bx, by);
    background_->setScale(scale);
    grid_->setPosition(bx, by);
    grid_->setScale(scale);
    close_->setScale(scale);
    close_->setPosition(bx + bw - 20 * scale, by - 10 * scale);

    // Blockers from an earlier joining are removed first, so listeners do not pile up when the
    // window is shown again.
    stopBlocking();
    // The stage is kept because the listener ids belong to it, and the window may no longer have a
    // stage when they are removed.
    blockedStage_ = Ref<engine::DisplayObject>(native);
    // Capturing on the stage stops a press before it reaches the objects under it. CLICK is not
    // among the blocked types, so the close button and the entries still answer.
    const runtime::ListenerOptions capture{.capture = true};
    for (const char* type : {engine::NativeStage::MOUSE_DOWN, engine::NativeStage::TOUCH_BEGIN})
        blockers_.push_back(native->addEventListener(
            type, [](runtime::Event& e) { e.stopPropagation(); }, capture));
}

void CrossPromotionWindow::stopBlocking() {
    // Ids and stage are dropped together, so a second call, as when the destructor follows a
    // removal, finds nothing to do.
    if (blockedStage_)
        for (auto id : blockers_) blockedStage_->removeEventListener(id);
    blockers_.clear();
    blockedStage_.reset();
}

void CrossPromotionWindow::onRemoved() {
    stopBlocking();
    if (dimmer_) dimmer_->setVisible(false);
}

void CrossPromotionWindow::setDataProvider(const std::vector<Ref<engine::DisplayObject>>& dataProvider) {
    setDataProvider(dataProvider, runtime::randomUnit());
}

void CrossPromotionWindow::setDataProvider(const std::vector<Ref<engine::DisplayObject>>& dataProvider,
                                           double r) {
    // The offset skips whole rows of four, so the grid opens with a different row: r = 0.8 gives
    // 0, 0.5 gives 4 and 0.2 gives 8.
    offset_ = r > 0.6666 ? 0 : r > 0.3333 ? 4 : 8;
    grid_->removeChildren();
    const int count = static_cast<int>(dataProvider.size());
    // An empty list skips the loop, which also keeps the remainder below from dividing by zero.
    for (int i = 0; i < count && i != MAX_CELLS; ++i) {
        auto cell = runtime::make<engine::Sprite>();
        cell->setName("cell" + std::to_string(i));
        // The remainder wraps the list around: with 12 entries and offset 8, cell 0 shows entry 8
        // and cell 4 shows entry 0.
        cell->addChild(dataProvider[(i + offset_) % count]);
        // Cells lie four to a row in the background's units, since the grid shares its position
        // and scale: cell 5 is at (148, 190).
        cell->setPosition(float((i % 4) * 120 + 28), float((i / 4) * 122 + 68));
        grid_->addChild(cell);
    }
}

void CrossPromotionWindow::show() {
    setAlpha(1);
}

}  // namespace dressup
