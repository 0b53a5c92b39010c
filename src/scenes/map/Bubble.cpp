/*
 * Shows a level's introduction on a card that may be asked for before its pictures exist. The
 * constructor queues the pictures, and onAssetsLoaded() builds the parts and calls show() once the
 * load is complete. Until then show() and keepClearOf() only store the index and the place for
 * that later opening. The timer and load callbacks capture the raw pointer, so both the destructor
 * and dispose() stop the timers and dispose the asset manager.
 */
#include "scenes/map/Bubble.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Juggler.h"
#include "engine/Stage.h"
#include "runtime/Console.h"
#include "runtime/EmbeddedAssets.h"
#include "scenes/map/MapData.h"
#include "system/Locale.h"
#include "system/TTFFont.h"

namespace dressup {

namespace {

std::vector<std::string> embeddedIntroTexts() {
    std::vector<std::string> texts;
    for (const MapLevel& level : readMapLevels()) texts.push_back(level.intro);
    return texts;
}

}  // namespace

Bubble::Bubble() : Bubble(embeddedIntroTexts()) {}

Bubble::Bubble(std::vector<std::string> introTexts)
    : introTexts_(std::move(introTexts)), assets_(runtime::make<engine::AssetManager>(1.0f)) {
    setName("bubble");
    setScale(INITIAL_SCALE);
    // Made here and not in build(), because textField() dereferences it and may be called before
    // the pictures have loaded.
    text_ = runtime::make<engine::TextField>(TEXT_WIDTH, TEXT_HEIGHT);
    text_->setName("introText");
    text_->setTouchable(false);

    for (const auto& [name, embedded] : mapassets::BUBBLE_ASSETS) {
        auto asset = runtime::EmbeddedAssets::get(embedded);
        if (!asset || !asset->bytes) {
            runtime::console(std::string("MAP: the bubble's asset \"") + embedded + "\" is not embedded");
            continue;
        }
        if (std::string(name).ends_with(".xml"))
            assets_->enqueueXml(name, std::string(asset->bytes->begin(), asset->bytes->end()));
        else
            assets_->enqueueBytes(name, *asset->bytes);
    }
    // Disposing the manager voids a load still running, so the raw pointer never outlives the bubble.
    assets_->loadQueue([this](double progress) {
        if (progress >= 1) onAssetsLoaded();
    });
}

Bubble::~Bubble() {
    stopTimers();
    assets_->dispose();
}

void Bubble::stopTimers() {
    if (revealTimer_) runtime::clearTimer(revealTimer_);
    if (blinkTimer_) runtime::clearTimer(blinkTimer_);
    // Zero means no timer, so the destructor may call this again after dispose() without clearing
    // an old id.
    revealTimer_ = blinkTimer_ = 0;
}

void Bubble::onAssetsLoaded() {
    try {
        build();
    } catch (const std::invalid_argument& e) {
        // A missing picture leaves an empty bubble that the map still opens and closes.
        runtime::console(std::string("MAP: the bubble cannot be built: ") + e.what());
        removeChildren();
        background_ = nullptr;
        startButton_ = closeButton_ = nullptr;
        effect_ = blink_ = nullptr;
        return;
    }
    loaded_ = true;
    show();
}

void Bubble::build() {
    // All five parts are made before anything is added, so a picture whose absence makes a
    // constructor throw does so before the clips join the juggler or the glint's timer starts.
    background_ = runtime::make<engine::Image>(assets_->getTexture("bg"));
    background_->setName("bg");
    startButton_ = runtime::make<engine::Button>(assets_->getTexture("startButton2"));
    closeButton_ = runtime::make<engine::Button>(assets_->getTexture("closeButton"));
    // The opening effect runs at the engine's default frame rate.
    effect_ = runtime::make<engine::MovieClip>(assets_->getTextures("effect"));
    blink_ = runtime::make<engine::MovieClip>(assets_->getTextures("blink"), BLINK_FPS);

    addChild(background_);
    addChild(startButton_);
    startButton_->addChild(blink_);
    blink_->setPosition(25, 25);
    addChild(closeButton_);
    addChild(text_);
    addChild(effect_);

    effect_->setScale(2.5f);
    effect_->setPosition(-25, -150);
    effect_->setLoop(false);
    blink_->setLoop(false);
    engine::juggler().add(effect_);
    engine::juggler().add(blink_);

    // Centred on the card, whatever scale the bubble has now.
    startButton_->setPosition((CARD_WIDTH - startButton_->width()) / 2, 530);
    // The button's own width cancels out: its right edge lies at 590 + 15 = 605, past the card,
    // and its top 20 above it. show() and keepClearOf() allow for both overhangs.
    closeButton_->setPosition(CARD_WIDTH - closeButton_->width() + 15, -20);
    for (engine::DisplayObject* part : {static_cast<engine::DisplayObject*>(background_.get()),
                                        static_cast<engine::DisplayObject*>(startButton_.get()),
                                        static_cast<engine::DisplayObject*>(closeButton_.get())})
        part->setVisible(false);
    text_->setVisible(false);

    blinkTimer_ = runtime::setInterval(BLINK_INTERVAL_MS, [this] {
        blink_->setCurrentFrame(0);
        blink_->play();
    });
    effect_->setTouchable(false);
    background_->setTouchable(false);
    blink_->setTouchable(false);
    startButton_->setName("startButton");
    closeButton_->setName("closeButton");
}

void Bubble::show(int index) {
    if (index != -1) {
        introIndex_ = index;
        // The stored place belonged to the level shown before. With -1 both index and place stay,
        // which is how the opening after the load keeps what was asked for.
        clearOf_.reset();
    }
    if (!loaded_) return;

    effect_->setCurrentFrame(0);
    effect_->play();
    background_->setVisible(false);
    closeButton_->setVisible(false);
    startButton_->setVisible(false);
    text_->setVisible(false);
    // A reveal left from the previous opening would uncover the card in the middle of the new
    // burst.
    if (revealTimer_) runtime::clearTimer(revealTimer_);
    revealTimer_ = runtime::setTimeout(REVEAL_DELAY_MS, [this] {
        revealTimer_ = 0;
        background_->setVisible(true);
        closeButton_->setVisible(true);
        startButton_->setVisible(true);
        text_->setVisible(true);
    });

    const bool known = introIndex_ >= 0 && introIndex_ < static_cast<int>(introTexts_.size());
    if (!known) runtime::console("MAP: no introduction text for level " + std::to_string(introIndex_ + 1));
    text_->setText(known ? i18n(introTexts_[static_cast<std::size_t>(introIndex_)]) : std::string());
    if (parent())
        runtime::console("MAP: introduction of level " + std::to_string(introIndex_ + 1) + ": " +
                         text_->text());
    text_->setFontName(TTFFont::defaultFont.fontName);
    text_->setColor(TEXT_COLOR);
    text_->setFontSize(TEXT_SIZE);
    text_->setAutoScale(true);
    text_->setPosition(TEXT_X, TEXT_Y);

    if (engine::Stage* onStage = stage()) {
        // Smaller on a stage too narrow for the card and its close button at the usual size.
        const float width = onStage->stageWidth();
        const float reach = closeButton_->x() + closeButton_->width();
        // The close button's right edge at 605 is the reach. A stage 320 wide gives (320 - 16) /
        // 605, about 0.50; from about 379 up the usual 0.6 applies.
        const float scale = std::min(SHOWN_SCALE, (width - 2 * NARROW_MARGIN) / reach);
        setScale(scale);
        setX((width - background_->width() * scale) / 2);
        setY(SHOWN_Y);
        // Last, because it measures from the scale and y set just above.
        if (clearOf_) keepClearOf(*clearOf_);
    }
}

void Bubble::keepClearOf(const engine::Rectangle& place) {
    // Stored before the early return, so a place given during the load is applied later. show()
    // passes clearOf_ itself, so it must not be reset before place is read.
    clearOf_ = place;
    engine::Stage* onStage = stage();
    if (!loaded_ || !onStage || !background_ || !closeButton_) return;
    // What shows of the bubble: the card, and the close button standing above its top edge.
    const float rise = std::max(0.f, -closeButton_->y());
    const float tall = background_->height() + rise, wide = background_->width();
    const float fitted = scaleY();  // the scale show() chose for the stage's width
    const float top = y() - rise * fitted;
    const bool covers = place.y < top + tall * fitted && place.y + place.height > top &&
                        place.x < x() + wide * fitted && place.x + place.width > x();
    if (!covers) return;
    const float stageHeight = onStage->stageHeight();
    // One clearance separates the bubble from the place, the other from the stage's edge. On a
    // stage 1000 high, a place at y 600 and 100 high leaves 584 above and 284 below, so the bubble
    // goes up.
    const float above = place.y - 2 * CLEARANCE,
                below = stageHeight - (place.y + place.height) - 2 * CLEARANCE;
    const bool up = above >= below;
    // With a card 850 high and a rise of 20, 584 / 870 is about 0.67, which a fitted scale of 0.6
    // caps: avoiding a place does not enlarge the bubble.
    const float scale = std::clamp(std::max(above, below) / tall, MIN_SCALE, fitted);
    setScale(scale);
    setX((onStage->stageWidth() - wide * scale) / 2);
    const float newTop = up ? place.y - CLEARANCE - tall * scale : place.y + place.height + CLEARANCE;
    // The inner maximum keeps the clamp's bounds in order when the bubble is too tall for the
    // stage. In the example the top is 600 - 8 - 522 = 70, and adding the rise gives y = 82.
    setY(std::clamp(newTop, CLEARANCE, std::max(CLEARANCE, stageHeight - CLEARANCE - tall * scale)) +
         rise * scale);
}

void Bubble::hide() {
    removeFromParent();
}

engine::Rectangle Bubble::getBounds(const engine::DisplayObject* targetSpace) const {
    // Dividing by the scale cancels it again in the parent's space: at 0.6 the width given here is
    // 393.3 / 0.6, about 655.6. A zero scale cannot be divided by and gives an empty rectangle.
    if (targetSpace == this) {
        if (scaleX() == 0 || scaleY() == 0) return {};
        return {0, 0, REPORTED_WIDTH / scaleX(), REPORTED_HEIGHT / scaleY()};
    }
    const engine::Rectangle inParent{x(), y(), REPORTED_WIDTH, REPORTED_HEIGHT};
    if (!parent() || targetSpace == parent()) return inParent;
    return parent()->getTransformationMatrix(targetSpace).transformBounds(inParent);
}

void Bubble::dispose() {
    stopTimers();
    assets_->dispose();
    engine::Sprite::dispose();
}

}  // namespace dressup
