/*
 * Fills the extension slots with one implementation per ad, alert or share service, picked by a
 * boolean setting: a stub that reports itself unsupported and does nothing, or a simulation. The
 * simulations draw banners, ad panels and alerts as sprites on the native stage, and leave traces
 * in one shared record and on the console. Ad loads, the login and the photo answer come back
 * later as events dispatched from a timer. An interstitial has to finish loading before it can be
 * shown, and showing it uses that load up. Pending timers hold a reference to their extension, so
 * an answer still arrives after the slot has been given another object.
 */
#include "publishing/DesktopExtensions.h"

#include <algorithm>

#include "engine/DisplayObjectContainer.h"
#include "engine/NativeStage.h"
#include "engine/Quad.h"
#include "engine/TextField.h"
#include "publishing/PublishingSettings.h"
#include "runtime/Console.h"
#include "runtime/Settings.h"
#include "runtime/Timers.h"

namespace dressup {

using runtime::Settings;

// The record is built on the first call and lives until the program ends. All simulations write to
// this same object through the returned reference, so counts and lists add up across extensions
// and across repeated installs.
SimulationRecord& simulationRecord() {
    static SimulationRecord record;
    return record;
}

namespace {

// ---- drawing on the native layer ----

Ref<engine::TextField> label(const std::string& text, float w, float h, float size, std::uint32_t color) {
    auto t = runtime::make<engine::TextField>(w, h, text, "", size, color, true);
    // The text lies over a coloured rectangle in the same parent; leaving it out of hit testing
    // lets a press on the letters reach what is beneath.
    t->setTouchable(false);
    return t;
}

// A named button of a coloured rectangle and a caption; `onClick` runs on a native click.
Ref<engine::Sprite> button(const std::string& name, const std::string& caption, float w, float h,
                           std::uint32_t color, std::function<void()> onClick) {
    // The rectangle goes in before the caption because later children are drawn on top. The
    // caption size follows the height: a button 64 high gets text of 28.8.
    auto b = runtime::make<engine::Sprite>();
    b->setName(name);
    b->addChild(runtime::make<engine::Quad>(w, h, color));
    b->addChild(label(caption, w, h, h * 0.45f, 0xFFFFFF));
    b->addEventListener(engine::NativeStage::CLICK, [onClick](runtime::Event& e) {
        // Stopped before the callback runs, so the click is already contained when the callback
        // takes the surrounding panel off the stage.
        e.stopPropagation();
        onClick();
    });
    return b;
}

float stageW(engine::NativeStage& s) {
    return s.stageWidth();
}
float stageH(engine::NativeStage& s) {
    return s.stageHeight();
}

// Banner sizes of the type words, in native-stage units.
std::pair<float, float> bannerSize(const std::string& type) {
    // Unlisted words fall through to 320 x 50; the word "BANNER" that the Baitong simulation
    // passes takes this path.
    if (type == "IAB_BANNER") return {468, 60};
    if (type == "IAB_LEADERBOARD") return {728, 90};
    if (type == "IAB_MRECT") return {300, 250};
    return {320, 50};
}

// One banner slot per network on the native stage.
class BannerSlot {
public:
    // Replaces the slot's banner. The old one goes first, so a slot holds one banner at most, and
    // with no native stage it ends up empty with nothing counted or logged.
    void show(const std::string& network, const std::string& type, const std::string& h,
              const std::string& v) {
        hide();
        engine::NativeStage* stage = publishingStage();
        if (!stage) return;
        auto [w, bh] = bannerSize(type);
        const float sw = stageW(*stage), sh = stageH(*stage);
        // Shrinks a banner wider than the stage but never enlarges one. A 728 x 90 banner on a
        // stage 480 wide gets a scale of about 0.66 and is shown about 59 high.
        const float scale = std::min(1.0f, sw / w);
        auto banner = runtime::make<engine::Sprite>();
        banner->setName("adBanner");
        banner->addChild(runtime::make<engine::Quad>(w, bh, 0x2B5BA8));
        banner->addChild(label(network + " " + type + " " + v + "-" + h, w, bh, bh * 0.35f, 0xFFFFFF));
        banner->setScale(scale);
        // Positions use the scaled size. Words other than LEFT and RIGHT centre the banner: 320
        // units on a stage 800 wide start at 240. The vertical rule below works the same way with
        // TOP and BOTTOM.
        const float x = h == "LEFT" ? 0 : h == "RIGHT" ? sw - w * scale : (sw - w * scale) / 2;
        const float y = v == "TOP" ? 0 : v == "BOTTOM" ? sh - bh * scale : (sh - bh * scale) / 2;
        banner->setPosition(x, y);
        // Keeps a press on the banner from bubbling on to listeners of the native stage.
        banner->addEventListener(engine::NativeStage::MOUSE_DOWN,
                                 [](runtime::Event& e) { e.stopPropagation(); });
        stage->addChild(banner);
        banner_ = banner;
        ++simulationRecord().bannersShown;
        simulationRecord().lastBanner = network + " " + type + " " + v + "_" + h;
        runtime::console("SIM: " + network + " banner " + type + " at " + v + "_" + h);
    }
    // May be called with no banner up; it then does nothing.
    void hide() {
        if (banner_) banner_->removeFromParent(true);
        banner_.reset();
    }

private:
    Ref<engine::Sprite> banner_;
};

// A full-screen ad panel closed through its "adClose" button.
Ref<engine::Sprite> fullScreenPanel(const std::string& name, const std::string& caption,
                                    std::function<void()> onClose) {
    // With no native stage there is no panel: the result is null and onClose is never called, so
    // callers have to test the reference before using it.
    engine::NativeStage* stage = publishingStage();
    if (!stage) return nullptr;
    // The whole screen, bars of the scale mode included, in the stage's content units.
    const auto topLeft = stage->windowToStage({0, 0});
    // Both window corners are converted because the visible area can reach beyond the content
    // area. If they map to x = -100 and x = 900, the backdrop is 1000 wide and starts at -100,
    // while the caption and the close button stay within the content area.
    const auto bottomRight =
        stage->windowToStage({float(stage->fullScreenWidth()), float(stage->fullScreenHeight())});
    const float sw = stageW(*stage), sh = stageH(*stage);
    auto panel = runtime::make<engine::Sprite>();
    panel->setName(name);
    auto backdrop =
        runtime::make<engine::Quad>(bottomRight.x - topLeft.x, bottomRight.y - topLeft.y, 0x1E2740);
    backdrop->setPosition(topLeft.x, topLeft.y);
    panel->addChild(backdrop);
    // The box is 120 high, so starting 60 above the middle centres it vertically; the 20 units on
    // either side match the width of sw - 40.
    auto text = label(caption, sw - 40, 120, 34, 0xFFFFFF);
    text->setPosition(20, sh / 2 - 60);
    panel->addChild(text);
    auto close = button("adClose", "X", 64, 64, 0xC0392B, std::move(onClose));
    // The button is 64 wide, so starting 80 from the right edge leaves a margin of 16, the same as
    // at the top. It is added after the backdrop and the text so that it lies above them.
    close->setPosition(sw - 80, 16);
    panel->addChild(close);
    // A full-screen ad takes every press, as the phone's ad view does.
    panel->addEventListener(engine::NativeStage::MOUSE_DOWN, [](runtime::Event& e) { e.stopPropagation(); });
    stage->addChild(panel);
    return panel;
}

// Read at each load request, so a changed setting applies from the next load on; 300 ms when
// unset.
double loadDelay() {
    return Settings::getNumber("sim.ads.delayMs", 300);
}
// Read when the timer fires, not when the load is requested, so the setting can still decide the
// outcome of a load already under way.
bool loadsFail() {
    return Settings::getBool("sim.ads.fail", false);
}

// ---- not supported ----

class UnsupportedAdMob : public runtime::AdMobExtension {
public:
    // The stubs dispatch no events. A caller that loads without checking this first would wait for
    // an answer that does not come.
    bool isSupported() const override { return false; }
    void initialise(const std::string&) override {}
    void showBanner(const std::string&, const std::string&, const std::string&, int, int) override {}
    void removeBanner() override {}
    void loadInterstitial(const std::string&, bool) override {}
    bool isInterstitialReady() const override { return false; }
    void showPendingInterstitial() override {}
};

class UnsupportedBaidu : public runtime::BaiduAdExtension {
public:
    bool isSupportedDevice() const override { return false; }
    void setKeys(const std::string&) override {}
    void showBanner(int, int) override {}
    void hideBanner() override {}
    void cacheInterstitial(const std::string&) override {}
    bool isInterstitialReady() const override { return false; }
    void showInterstitial() override {}
    void cacheVideo() override {}
    void showVideo(int, const runtime::AdRectangle&) override {}
};

class UnsupportedBaitong : public runtime::BaitongExtension {
public:
    bool isSupportedDevice() const override { return false; }
    void showBanner(int) override {}
    void moreApps() override {}
};

class UnsupportedNativeUtility : public runtime::NativeUtilityExtension {
public:
    bool isSupported() const override { return false; }
    // Drops the answer callback without calling it, so nothing that must happen may depend on the
    // answer unless isSupported was checked.
    void alert(const std::string&, const std::string&, const std::vector<std::string>&,
               std::function<void(int)>) override {}
    bool openStorePage(const std::string&) override { return false; }
};

class UnsupportedSocialShare : public runtime::SocialShareExtension {
public:
    bool isSupported() const override { return false; }
    bool isFacebookSupported() const override { return false; }
    void initFacebook(const std::string&, const std::string&) override {}
    bool isFacebookAuthenticated() const override { return false; }
    void authenticateWithFacebook(const std::string&) override {}
    void postPhotoToFacebook(const std::string&, const runtime::DecodedImage&) override {}
};

class UnsupportedChatShare : public runtime::ChatShareExtension {
public:
    bool isSupported() const override { return false; }
    void registerApp(const std::string&) override {}
    void sendImage(const std::string&, const std::string&, int) override {}
};

// ---- simulations ----

class SimulatedAdMob : public runtime::AdMobExtension {
public:
    bool isSupported() const override { return true; }
    void initialise(const std::string&) override { runtime::console("SIM: AdMob initialised"); }
    // The last two integers are ignored; the two words alone decide the position.
    void showBanner(const std::string& type, const std::string& h, const std::string& v, int, int) override {
        banner_.show("AdMob", type, h, v);
    }
    void removeBanner() override { banner_.hide(); }
    void loadInterstitial(const std::string&, bool) override {
        // The reference keeps the extension alive until the timer fires, even if its slot is
        // refilled in the meantime.
        Ref<SimulatedAdMob> self(this);
        runtime::setTimeout(loadDelay(), [self] {
            if (loadsFail()) {
                self->dispatchEventWith(FAILED_TO_RECEIVE_AD, false, std::string("no fill (simulated)"));
            } else {
                // Set before the event goes out, so a listener can show the interstitial from
                // within its handler. A failed load leaves the flag as it was, so an interstitial
                // loaded earlier stays ready.
                self->ready_ = true;
                self->dispatchEventWith(RECEIVED_AD, false, std::string("interstitial"));
            }
        });
    }
    bool isInterstitialReady() const override { return ready_; }
    void showPendingInterstitial() override {
        // One load pays for one showing: without a finished load the call does nothing, and the
        // flag is cleared before the panel opens.
        if (!ready_) return;
        ready_ = false;
        Ref<SimulatedAdMob> self(this);
        panel_ = fullScreenPanel("interstitial", "AdMob interstitial (simulated)", [self] { self->close(); });
        ++simulationRecord().interstitialsShown;
        dispatchEventWith(SCREEN_PRESENTED, false, std::string("interstitial"));
    }

private:
    void close() {
        // The panel is removed and forgotten before the event is dispatched. A listener that shows
        // the next interstitial at once stores a new panel here, which a later reset would wipe
        // out.
        if (panel_) panel_->removeFromParent(true);
        panel_.reset();
        dispatchEventWith(SCREEN_DISMISSED, false, std::string("interstitial"));
    }
    BannerSlot banner_;
    Ref<engine::Sprite> panel_;
    bool ready_ = false;
};

class SimulatedBaidu : public runtime::BaiduAdExtension {
public:
    bool isSupportedDevice() const override { return true; }
    void setKeys(const std::string&) override { runtime::console("SIM: Baidu keys set"); }
    // The position word is split at its first underscore into a vertical and a horizontal part:
    // "MIDDLE_LEFT" gives v = "MIDDLE" and h = "LEFT". Passing CENTER for MIDDLE does not move the
    // banner, since the slot centres both, but it sets the wording in the record and the log.
    void showBanner(int type, int position) override {
        const std::string word = positionWord(position);
        const auto split = word.find('_');
        const std::string v = word.substr(0, split), h = word.substr(split + 1);
        banner_.show("Baidu", bannerTypeWord(type), h, v == "MIDDLE" ? "CENTER" : v);
    }
    void hideBanner() override { banner_.hide(); }
    void cacheInterstitial(const std::string&) override {
        Ref<SimulatedBaidu> self(this);
        runtime::setTimeout(loadDelay(), [self] {
            if (loadsFail()) {
                self->dispatchEventWith(INTERSTITIAL_FAILED, false, std::string("no fill (simulated)"));
            } else {
                // As with AdMob, readiness comes before the event, so a handler may show the
                // interstitial immediately.
                self->ready_ = true;
                self->dispatchEventWith(INTERSTITIAL_RECEIVED, false, std::string("interstitial"));
            }
        });
    }
    bool isInterstitialReady() const override { return ready_; }
    void showInterstitial() override {
        if (!ready_) return;
        ready_ = false;
        open("Baidu interstitial (simulated)");
        ++simulationRecord().interstitialsShown;
    }
    void cacheVideo() override { runtime::console("SIM: Baidu video cached"); }
    // Needs no earlier cacheVideo and ignores the rectangle: the video is a full-screen panel like
    // the interstitial, counted separately.
    void showVideo(int, const runtime::AdRectangle&) override {
        open("Baidu video ad (simulated)");
        ++simulationRecord().videosShown;
    }

private:
    // Shared by interstitial and video, so closing either one dispatches INTERSTITIAL_DISMISSED.
    // The panel is let go before the event, which leaves the field free for a listener that opens
    // another.
    void open(const std::string& caption) {
        Ref<SimulatedBaidu> self(this);
        panel_ = fullScreenPanel("interstitial", caption, [self] {
            if (self->panel_) self->panel_->removeFromParent(true);
            self->panel_.reset();
            self->dispatchEventWith(INTERSTITIAL_DISMISSED, false, std::string("interstitial"));
        });
    }
    BannerSlot banner_;
    Ref<engine::Sprite> panel_;
    bool ready_ = false;
};

class SimulatedBaitong : public runtime::BaitongExtension {
public:
    bool isSupportedDevice() const override { return true; }
    void showBanner(int position) override {
        const std::string word = runtime::BaiduAdExtension::positionWord(position);
        // A word without an underscore gives an empty h, which the slot treats as horizontally
        // centred.
        const auto split = word.find('_');
        const std::string v = word.substr(0, split),
                          h = split == std::string::npos ? "" : word.substr(split + 1);
        banner_.show("Baitong", "BANNER", h, v == "MIDDLE" ? "CENTER" : v);
    }
    // Closing this panel only removes it; no event tells the caller.
    void moreApps() override {
        Ref<SimulatedBaitong> self(this);
        panel_ = fullScreenPanel("baitongMoreApps", "Baitong more apps (simulated)", [self] {
            if (self->panel_) self->panel_->removeFromParent(true);
            self->panel_.reset();
        });
    }

private:
    BannerSlot banner_;
    Ref<engine::Sprite> panel_;
};

class SimulatedNativeUtility : public runtime::NativeUtilityExtension {
public:
    bool isSupported() const override { return true; }
    // Returns at once; the answer comes later as the zero-based index of the pressed button. The
    // alert is recorded and logged before the stage is looked up, so the record has it even when
    // nothing can be drawn.
    void alert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               std::function<void(int)> answer) override {
        simulationRecord().alerts.push_back(title + "|" + message);
        runtime::console("SIM: alert " + title + ": " + message);
        engine::NativeStage* stage = publishingStage();
        if (!stage) return;
        const float sw = stageW(*stage), sh = stageH(*stage);
        // Leaves at least 20 units free on either side: a stage 360 wide gives an alert of 320.
        const float w = std::min(400.0f, sw - 40), h = 220;
        auto panel = runtime::make<engine::Sprite>();
        panel->setName("alert");
        panel->addChild(runtime::make<engine::Quad>(w, h, 0xF4F4F4));
        auto t = label(title, w - 20, 40, 24, 0x202020);
        t->setPosition(10, 10);
        panel->addChild(t);
        auto m = label(message, w - 20, 80, 20, 0x404040);
        m->setPosition(10, 54);
        panel->addChild(m);
        // The buttons share the width left by margins of 10 and gaps of 10. Two buttons on a width
        // of 400 get (400 - 20 - 10) / 2 = 185 each, at x = 10 and x = 205, ending at 390. The
        // lower bound of 1 avoids dividing by zero for an empty list.
        const float bw = (w - 20 - 10 * (static_cast<float>(buttons.size()) - 1)) /
                         std::max<float>(1, static_cast<float>(buttons.size()));
        // The handlers capture a plain pointer because the panel owns the buttons and they own the
        // handlers; a counted reference there would form a cycle.
        engine::Sprite* raw = panel.get();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            auto b = button("button" + std::to_string(i), buttons[i], bw, 50, 0x3A7BD5, [raw, answer, i] {
                // Holds the panel past its removal from the stage until the answer has run.
                // Removing it first means that an answer which raises another alert does not find
                // this one still up.
                Ref<engine::Sprite> keep(raw);
                raw->removeFromParent(true);
                if (answer) answer(static_cast<int>(i));
            });
            b->setPosition(10 + static_cast<float>(i) * (bw + 10), h - 62);
            panel->addChild(b);
        }
        panel->setPosition((sw - w) / 2, (sh - h) / 2);
        // Covers presses on the alert itself; there is no backdrop, so the rest of the stage stays
        // usable.
        panel->addEventListener(engine::NativeStage::MOUSE_DOWN,
                                [](runtime::Event& e) { e.stopPropagation(); });
        stage->addChild(panel);
    }
    bool openStorePage(const std::string& applicationId) override {
        simulationRecord().storePages.push_back(applicationId);
        runtime::console("SIM: store page of " + applicationId);
        return true;
    }
};

class SimulatedSocialShare : public runtime::SocialShareExtension {
public:
    bool isSupported() const override { return true; }
    bool isFacebookSupported() const override { return true; }
    void initFacebook(const std::string&, const std::string&) override {
        runtime::console("SIM: Facebook initialised");
    }
    bool isFacebookAuthenticated() const override { return authenticated_; }
    void authenticateWithFacebook(const std::string&) override {
        Ref<SimulatedSocialShare> self(this);
        runtime::setTimeout(Settings::getNumber("sim.share.loginDelayMs", 500), [self] {
            // Read when the timer fires. Values other than "cancel" and "fail" count as success.
            const std::string outcome = Settings::get("sim.share.login", "ok");
            if (outcome == "cancel") {
                runtime::SocialShareEvent e(runtime::SocialShareEvent::LOGIN_CANCELLED);
                self->dispatchEvent(e);
            } else if (outcome == "fail") {
                runtime::SocialShareEvent e(runtime::SocialShareEvent::LOGIN_FAILED);
                e.message = "login refused (simulated)";
                self->dispatchEvent(e);
            } else {
                // Set before the event, so a listener that asks isFacebookAuthenticated gets true.
                // A cancelled or failed login leaves the flag unchanged.
                self->authenticated_ = true;
                runtime::SocialShareEvent e(runtime::SocialShareEvent::LOGGED_IN);
                self->dispatchEvent(e);
            }
        });
    }
    void postPhotoToFacebook(const std::string& message, const runtime::DecodedImage& photo) override {
        // Keeps the message, the size and the first pixel rather than the picture, with 0 for an
        // empty one. The timer below does not touch the photo, so it need not outlive this call.
        simulationRecord().posts.push_back(
            {message, photo.width, photo.height, photo.pixels.empty() ? 0u : photo.pixels[0]});
        runtime::console("SIM: Facebook photo " + std::to_string(photo.width) + "x" +
                         std::to_string(photo.height));
        Ref<SimulatedSocialShare> self(this);
        // Taken after the push, so numbering starts at 1: the third post is answered with the id
        // "sim-3". Copying it now keeps it right if more posts are made before the timer fires.
        const int id = static_cast<int>(simulationRecord().posts.size());
        runtime::setTimeout(0, [self, id] {
            runtime::SocialShareEvent e(runtime::SocialShareEvent::RAW_RESPONSE);
            e.graphPath = "me/photos";
            e.response = "{\"id\":\"sim-" + std::to_string(id) + "\"}";
            self->dispatchEvent(e);
        });
    }

private:
    bool authenticated_ = false;
};

class SimulatedChatShare : public runtime::ChatShareExtension {
public:
    bool isSupported() const override { return true; }
    void registerApp(const std::string&) override { runtime::console("SIM: WeChat application registered"); }
    // Records the path as text without opening the file, and dispatches no event.
    void sendImage(const std::string& nativePath, const std::string& title, int scene) override {
        simulationRecord().chatImages.push_back(nativePath + "|" + title + "|" + std::to_string(scene));
        runtime::console("SIM: WeChat image to scene " + std::to_string(scene));
    }
};

// An unset key gives the stub, so simulations have to be switched on one by one. The setting is
// read here once; changing it later has no effect until the extensions are installed again.
template <class Base, class Simulated, class Unsupported>
Ref<Base> pick(const char* key) {
    if (Settings::getBool(key, false)) return Ref<Base>(runtime::make<Simulated>());
    return Ref<Base>(runtime::make<Unsupported>());
}

}  // namespace

// Fills all six slots with a fresh object each time it runs. Readiness and login state start over,
// and listeners added to the previous objects do not carry over, so they belong after this call.
void installDesktopExtensions() {
    auto& set = runtime::extensions();
    set.adMob = pick<runtime::AdMobExtension, SimulatedAdMob, UnsupportedAdMob>("sim.admob");
    set.baidu = pick<runtime::BaiduAdExtension, SimulatedBaidu, UnsupportedBaidu>("sim.baidu");
    set.baitong = pick<runtime::BaitongExtension, SimulatedBaitong, UnsupportedBaitong>("sim.baitong");
    set.nativeUtility =
        pick<runtime::NativeUtilityExtension, SimulatedNativeUtility, UnsupportedNativeUtility>(
            "sim.nativeUtility");
    set.socialShare =
        pick<runtime::SocialShareExtension, SimulatedSocialShare, UnsupportedSocialShare>("sim.socialShare");
    set.chatShare =
        pick<runtime::ChatShareExtension, SimulatedChatShare, UnsupportedChatShare>("sim.chatShare");
}

}  // namespace dressup
