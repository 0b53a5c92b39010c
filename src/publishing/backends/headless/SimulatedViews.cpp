// The views the simulated extensions draw on the native layer: captions, buttons, banners, full-screen ads.
#include "publishing/backends/headless/SimulatedViews.h"

#include <algorithm>

#include "engine/NativeStage.h"
#include "engine/Quad.h"
#include "publishing/AdManager.h"
#include "publishing/PublishingSettings.h"
#include "publishing/backends/headless/SimulatedExtensions.h"
#include "runtime/Console.h"
#include "runtime/Settings.h"

namespace dressup::simulated {

namespace {}  // namespace

// Being untouchable, the caption lets a press fall through to the rectangle beneath it, which is
// what makes the whole button clickable.
Ref<engine::TextField> label(const std::string& text, float w, float h, float size, std::uint32_t color) {
    auto t = runtime::make<engine::TextField>(w, h, text, "", size, color, true);
    t->setTouchable(false);
    return t;
}

Ref<engine::Sprite> button(const std::string& name, const std::string& caption, float w, float h,
                           std::uint32_t color, std::function<void()> onClick) {
    auto b = runtime::make<engine::Sprite>();
    b->setName(name);
    b->addChild(runtime::make<engine::Quad>(w, h, color));
    b->addChild(label(caption, w, h, h * 0.45f, 0xFFFFFF));
    // The click is stopped before `onClick` runs, because the callback may take the button off the
    // stage. `onClick` is called unchecked, so it must not be empty.
    b->addEventListener(engine::NativeStage::CLICK, [onClick](runtime::Event& e) {
        e.stopPropagation();
        onClick();
    });
    return b;
}

// Clears the previous banner first, so a slot never shows two; this happens even when there is no
// stage to draw the new one on.
void BannerSlot::show(const std::string& network, const std::string& type, const std::string& h,
                      const std::string& v) {
    hide();
    engine::NativeStage* stage = publishingStage();
    if (!stage) return;
    auto [w, bh] = AdManager::bannerSize(type);
    const float sw = stage->stageWidth(), sh = stage->stageHeight();
    // Banners are shrunk to fit but never enlarged: one 640 wide on a stage 320 wide gets 0.5,
    // while one 200 wide stays at 1.
    const float scale = std::min(1.0f, sw / w);
    auto banner = runtime::make<engine::Sprite>();
    banner->setName("adBanner");
    banner->addChild(runtime::make<engine::Quad>(w, bh, 0x2B5BA8));
    banner->addChild(label(network + " " + type + " " + v + "-" + h, w, bh, bh * 0.35f, 0xFFFFFF));
    banner->setScale(scale);
    // Positions use the scaled size. A banner 320 wide on a stage 480 wide goes to x = 0, 160 or
    // 80 for left, right and centre; a value that is neither edge name is centred.
    const float x = h == "LEFT" ? 0 : h == "RIGHT" ? sw - w * scale : (sw - w * scale) / 2;
    const float y = v == "TOP" ? 0 : v == "BOTTOM" ? sh - bh * scale : (sh - bh * scale) / 2;
    banner->setPosition(x, y);
    banner->addEventListener(engine::NativeStage::MOUSE_DOWN, [](runtime::Event& e) { e.stopPropagation(); });
    stage->addChild(banner);
    // Kept for hide(). The slot and the counters change only once the banner is on the stage, so
    // bannersShown leaves out calls made without one.
    banner_ = banner;
    ++simulationRecord().bannersShown;
    simulationRecord().lastBanner = network + " " + type + " " + v + "_" + h;
    runtime::console("SIM: " + network + " banner " + type + " at " + v + "_" + h);
}

// Does nothing on an empty slot, which lets show() call it unconditionally.
void BannerSlot::hide() {
    if (banner_) banner_->removeFromParent(true);
    banner_.reset();
}

// The "adClose" button only runs `onClose`; the panel does not remove itself, so the caller must
// keep the returned Ref and take it down. Without a stage the result is null and `onClose` is
// dropped uncalled.
Ref<engine::Sprite> fullScreenPanel(const std::string& name, const std::string& caption,
                                    std::function<void()> onClose) {
    engine::NativeStage* stage = publishingStage();
    if (!stage) return nullptr;
    // The whole screen, bars of the scale mode included, in the stage's content units.
    const auto topLeft = stage->windowToStage({0, 0});
    const auto bottomRight =
        stage->windowToStage({float(stage->fullScreenWidth()), float(stage->fullScreenHeight())});
    const float sw = stage->stageWidth(), sh = stage->stageHeight();
    auto panel = runtime::make<engine::Sprite>();
    panel->setName(name);
    // The corner can be negative when the content is centred between bars: at scale 1, content 800
    // wide in a window of 1000 runs from -100 to 900, giving a backdrop 1000 wide.
    auto backdrop =
        runtime::make<engine::Quad>(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y, 0x1E2740);
    backdrop->setPosition(topLeft.x, topLeft.y);
    panel->addChild(backdrop);
    // Caption and close button are placed by the stage's content size, not the window's, so they
    // stay off the bars.
    auto text = label(caption, sw - 40, 120, 34, 0xFFFFFF);
    text->setPosition(20, sh / 2 - 60);
    panel->addChild(text);
    auto close = button("adClose", "X", 64, 64, 0xC0392B, std::move(onClose));
    close->setPosition(sw - 80, 16);
    panel->addChild(close);
    // A full-screen ad takes every press, as the phone's ad view does.
    panel->addEventListener(engine::NativeStage::MOUSE_DOWN, [](runtime::Event& e) { e.stopPropagation(); });
    stage->addChild(panel);
    return panel;
}

// Read from the settings at each call, so a change applies to the next load; loadsFail() works the
// same way.
double loadDelay() {
    return runtime::Settings::getNumber("sim.ads.delayMs", 300);
}

bool loadsFail() {
    return runtime::Settings::getBool("sim.ads.fail", false);
}

}  // namespace dressup::simulated
