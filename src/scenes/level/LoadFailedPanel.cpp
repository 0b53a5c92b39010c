/*
 * Builds a failure notice: a translucent shade and, above it, a centred box with two texts and a
 * button. The constructor creates the whole tree once; later stage resizes only go through
 * fitTo(), which stretches the shade and recentres the box. Tapping the button runs the caller's
 * action at most once.
 */
#include "scenes/level/LoadFailedPanel.h"

#include <algorithm>

#include "engine/Stage.h"
#include "system/Locale.h"
#include "system/TTFFont.h"

namespace dressup {

namespace {

constexpr float BOX_WIDTH = 360, BOX_HEIGHT = 240;
constexpr float BUTTON_WIDTH = 200, BUTTON_HEIGHT = 56;
constexpr std::uint32_t BOX_COLOR = 0xFFF4F8, TEXT_COLOR = 0x5A2A3C, BUTTON_COLOR = 0xED3A7B;

Ref<engine::TextField> text(float width, float height, const std::string& words, float size,
                            std::uint32_t color) {
    auto field = runtime::make<engine::TextField>(width, height, i18n(words), TTFFont::defaultFont.fontName,
                                                  size, color);
    field->setHAlign("center");
    field->setVAlign("center");
    field->setAutoScale(true);
    // The caption lies over the button's face and must not become the touch target itself.
    field->setTouchable(false);
    return field;
}

}  // namespace

LoadFailedPanel::LoadFailedPanel(float width, float height, std::function<void()> onBack)
    : onBack_(std::move(onBack)) {
    setName(NAME);
    // The dimmed screen takes every touch, so nothing of the level beneath reacts.
    auto shade = runtime::make<engine::Quad>(width, height, 0x000000);
    shade->setAlpha(0.6f);
    shade->setName("shade");
    addChild(shade);

    auto box = runtime::make<engine::Sprite>();
    box->setName("box");
    box_ = box;
    shade_ = shade;
    // fitTo() uses both shade_ and box_, so they are assigned first; the box may still be empty,
    // since its size comes from the constants.
    fitTo(width, height);
    box->addChild(runtime::make<engine::Quad>(BOX_WIDTH, BOX_HEIGHT, BOX_COLOR));
    addChild(box);

    title_ = text(BOX_WIDTH - 40, 50, TITLE, 30, TEXT_COLOR);
    title_->setName("titleField");
    title_->setBold(true);
    title_->setPosition(20, 24);
    box->addChild(title_);

    message_ = text(BOX_WIDTH - 40, 40, MESSAGE, 22, TEXT_COLOR);
    message_->setName("messageField");
    message_->setPosition(20, 84);
    box->addChild(message_);

    auto face = runtime::make<engine::Sprite>();
    face->addChild(runtime::make<engine::Quad>(BUTTON_WIDTH, BUTTON_HEIGHT, BUTTON_COLOR));
    auto caption = text(BUTTON_WIDTH, BUTTON_HEIGHT, BUTTON_CAPTION, 24, 0xFFFFFF);
    caption->setName("caption");
    face->addChild(caption);
    button_ = runtime::make<kit::Button>(face);
    button_->setName("mapButton");
    // Centred at x = (360 - 200) / 2 = 80; y = 240 - 56 - 24 = 160 leaves 24 units below the
    // button.
    button_->setPosition((BOX_WIDTH - BUTTON_WIDTH) / 2, BOX_HEIGHT - BUTTON_HEIGHT - 24);
    box->addChild(button_);
    addEventListener(engine::Stage::STAGE_RESIZE, [this](runtime::Event&) {
        if (engine::Stage* s = stage()) fitTo(s->stageWidth(), s->stageHeight());
    });
    button_->addEventListener(kit::Button::TRIGGERED, [this](runtime::Event&) {
        // The action pops the scene that holds this panel: take it out first, it runs only once.
        auto action = std::move(onBack_);
        // A moved-from std::function has an unspecified value, hence the explicit null. The local
        // keeps the callable alive even if the action disposes this panel.
        onBack_ = nullptr;
        if (action) action();
    });
}

void LoadFailedPanel::fitTo(float width, float height) {
    shade_->setWidth(width);
    shade_->setHeight(height);
    // An 800 x 600 stage puts the box at (220, 180). At height 200 the offset would be -20, so it
    // is held at 0 to keep the title in view.
    box_->setPosition((width - BOX_WIDTH) / 2, std::max(0.0f, (height - BOX_HEIGHT) / 2));
}

void LoadFailedPanel::dispose() {
    onBack_ = nullptr;
    engine::Sprite::dispose();
}

}  // namespace dressup
