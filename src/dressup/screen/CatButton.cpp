// The tutorial cat: its look, its hints and its drag.
#include "dressup/screen/CatButton.h"

#include <stdexcept>

#include "dressup/inventory/DragAgent.h"
#include "kit/TouchClaims.h"
#include "resources/WorldMapAssets.h"
#include "runtime/Console.h"
#include "runtime/Random.h"
#include "system/Locale.h"
#include "system/TTFFont.h"

namespace dressup {

using engine::TouchPhase;

CatButton::CatButton() {
    setName("cat");
    setScale(SCALE);
    // The greeting plays once; its COMPLETE event leads to onIntroComplete, which starts the idle
    // loop.
    showAnimation(INTRO_FRAMES, false);
    // Before the button's own handling, so a drag claims the finger before the tap could end.
    on<engine::TouchEvent>(engine::TouchEvent::TOUCH, [this](engine::TouchEvent& e) { onCatTouch(e); },
                           {.priority = 1});
    hintTimer_ = runtime::setTimeout(FIRST_HINT_MS, [this] { showHint(); });
}

CatButton::~CatButton() {
    runtime::clearTimer(hintTimer_);
}

// The new clip is made before anything is changed, so a throw from createAnimation leaves the cat
// with the look it had. In that case no COMPLETE listener exists either, and a failed greeting is
// not followed by the idle loop.
void CatButton::showAnimation(const char* frames, bool loop) {
    Ref<engine::MovieClip> next;
    try {
        next = WorldMapAssets::getInstance().createAnimation(frames, FPS);
    } catch (const std::invalid_argument& error) {
        runtime::console(std::string("GAME: the tutorial cat has no look: ") + error.what());
        return;
    }
    next->setLoop(loop);
    if (!loop)
        next->addEventListener(engine::MovieClip::COMPLETE, [this](runtime::Event&) { onIntroComplete(); });
    // The old clip may be the one whose COMPLETE event is running this code, so a local reference
    // holds it until the new skin is in place and it can be stopped and disposed.
    Ref<engine::MovieClip> previous = animation_;
    animation_ = next;
    setDefaultSkin(next);
    if (previous) {
        previous->stop();
        previous->dispose();
    }
}

void CatButton::onIntroComplete() {
    showAnimation(IDLE_FRAMES, true);
}

void CatButton::onCatTouch(engine::TouchEvent& touchEvent) {
    if (dragging_) return;
    const engine::Touch* moved = touchEvent.getTouch(this, TouchPhase::Moved);
    if (!moved || !DragAgent::drag(this, *moved, std::nullopt)) return;
    dragging_ = true;
    // The finger's id is kept because the claim, the stage listener and the release all refer to
    // it.
    dragTouch_ = moved->id;
    // Claimed for the drag (not for the button itself), so the button lets the tap go when this finger
    // ends: a drag is no way back to the map.
    kit::claimTouch(dragTouch_, &dragTouch_);
    stageTouches_.listen(stage(), [this](engine::TouchEvent& e) { onStageTouch(e); });
}

void CatButton::onStageTouch(engine::TouchEvent& event) {
    // The null target matches a touch anywhere on the stage, and the id keeps another finger's end
    // from ending this drag.
    if (event.getTouch(nullptr, TouchPhase::Ended, dragTouch_)) endDrag();
}

void CatButton::endDrag() {
    if (!dragging_) return;
    stageTouches_.remove();
    DragAgent::stopDrag(this);
    // Release needs the id the claim was made with, so it comes before dragTouch_ goes back to -1.
    kit::releaseTouch(dragTouch_, &dragTouch_);
    dragging_ = false;
    dragTouch_ = -1;
}

void CatButton::makeBubble() {
    bubble_ = runtime::make<engine::Sprite>();
    bubble_->setName("bubble");
    bubble_->setTouchable(false);
    if (Ref<engine::Texture> picture = WorldMapAssets::getInstance().getTexture(BUBBLE_TEXTURE))
        bubble_->addChild(runtime::make<engine::Image>(picture));
    else
        runtime::console(std::string("GAME: the hint bubble has no picture ") + BUBBLE_TEXTURE);
    hintField_ = runtime::make<engine::TextField>(TEXT_WIDTH, TEXT_HEIGHT, "", TTFFont::defaultFont.fontName,
                                                  TEXT_SIZE, TEXT_COLOR);
    hintField_->setAutoScale(true);
    hintField_->setPosition(TEXT_X, TEXT_Y);
    bubble_->addChild(hintField_);
    addChild(bubble_);
}

void CatButton::showHint() {
    if (!bubble_) makeBubble();
    hintField_->setText(i18n(HINTS[nextHint_]));
    nextHint_ = (nextHint_ + 1) % HINTS.size();
    bubble_->setVisible(true);
    // showHint and hideHint start each other, so one timer is pending at a time and hintTimer_
    // holds it. A random value of 0.5 gives a pause of 5000 + 15000 * 0.5 = 12500 ms.
    hintTimer_ = runtime::setTimeout(SHOW_MS, [this] { hideHint(); });
}

void CatButton::hideHint() {
    bubble_->setVisible(false);
    hintTimer_ =
        runtime::setTimeout(PAUSE_MS + PAUSE_RANDOM_MS * runtime::randomUnit(), [this] { showHint(); });
}

void CatButton::dispose() {
    endDrag();
    runtime::clearTimer(hintTimer_);
    hintTimer_ = 0;
    kit::Button::dispose();
}

}  // namespace dressup
