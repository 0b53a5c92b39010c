// The simulated alert, store page, social and chat sharing (SimulatedExtensions.h lists the settings).
#include <algorithm>

#include "engine/NativeStage.h"
#include "engine/Quad.h"
#include "publishing/PublishingSettings.h"
#include "publishing/backends/headless/SimulatedExtensions.h"
#include "publishing/backends/headless/SimulatedViews.h"
#include "runtime/Console.h"
#include "runtime/Settings.h"
#include "runtime/Timers.h"

namespace dressup::simulated {

using runtime::Settings;

namespace {

// Each call writes to the shared record and the console before anything is drawn, so both can be
// checked without a native stage.
class SimulatedNativeUtility : public runtime::NativeUtilityExtension {
public:
    bool isSupported() const override { return true; }
    void alert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               std::function<void(int)> answer) override {
        simulationRecord().alerts.push_back(title + "|" + message);
        runtime::console("SIM: alert " + title + ": " + message);
        // Without a stage the alert is recorded and logged but no panel appears, and `answer` is
        // not called; a caller must not wait for it in that case.
        engine::NativeStage* stage = publishingStage();
        if (!stage) return;
        const float sw = stage->stageWidth(), sh = stage->stageHeight();
        // The panel is 400 wide but leaves at least 20 on each side of a narrow stage: a stage 320
        // wide gives 280.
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
        // The buttons share one row with margins and gaps of 10. For w = 400 and two buttons each
        // is (400 - 20 - 10) / 2 = 185 wide, at x = 10 and x = 205, so the second ends at 390. The
        // max() keeps an empty list from dividing by zero.
        const float bw = (w - 20 - 10 * (static_cast<float>(buttons.size()) - 1)) /
                         std::max<float>(1, static_cast<float>(buttons.size()));
        // The handlers below take a plain pointer because the panel holds the buttons and the
        // buttons hold the handlers; a Ref captured here would close a cycle and the panel would
        // never be freed.
        engine::Sprite* raw = panel.get();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            auto b = button("button" + std::to_string(i), buttons[i], bw, 50, 0x3A7BD5, [raw, answer, i] {
                // The stage may hold the last reference to the panel, so this one keeps it alive
                // until the handler returns.
                Ref<engine::Sprite> keep(raw);
                raw->removeFromParent(true);
                // The panel is gone before the answer is given, so the callback may open another
                // alert without two panels overlapping. An empty `answer` is allowed and simply
                // closes the panel.
                if (answer) answer(static_cast<int>(i));
            });
            b->setPosition(10 + static_cast<float>(i) * (bw + 10), h - 62);
            panel->addChild(b);
        }
        panel->setPosition((sw - w) / 2, (sh - h) / 2);
        // Presses that reach the panel stop here instead of passing on to the stage's listeners;
        // presses beside it are left alone, as the alert is not modal.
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

// Login and posting both answer later, through events dispatched from a timer. Each timer holds a
// Ref to this object, so it outlives its callers until the event has gone out.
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
        // The delay is read when the login starts but the outcome only when the timer fires, so a
        // test may still change sim.share.login in between. Values other than "cancel" and "fail"
        // count as success.
        runtime::setTimeout(Settings::getNumber("sim.share.loginDelayMs", 500), [self] {
            const std::string outcome = Settings::get("sim.share.login", "ok");
            if (outcome == "cancel") {
                runtime::SocialShareEvent e(runtime::SocialShareEvent::LOGIN_CANCELLED);
                self->dispatchEvent(e);
            } else if (outcome == "fail") {
                runtime::SocialShareEvent e(runtime::SocialShareEvent::LOGIN_FAILED);
                e.message = "login refused (simulated)";
                self->dispatchEvent(e);
            } else {
                // Set before the event goes out, so a LOGGED_IN listener that asks
                // isFacebookAuthenticated() already gets true.
                self->authenticated_ = true;
                runtime::SocialShareEvent e(runtime::SocialShareEvent::LOGGED_IN);
                self->dispatchEvent(e);
            }
        });
    }
    void postPhotoToFacebook(const std::string& message, const runtime::DecodedImage& photo) override {
        // A photo without pixels is recorded with 0 as its first pixel rather than reading past an
        // empty array.
        simulationRecord().posts.push_back(
            {message, photo.width, photo.height, photo.pixels.empty() ? 0u : photo.pixels[0]});
        runtime::console("SIM: Facebook photo " + std::to_string(photo.width) + "x" +
                         std::to_string(photo.height));
        Ref<SimulatedSocialShare> self(this);
        // Taken after the push, so the first post gets 1 and answers {"id":"sim-1"}. It is
        // captured by value because further posts may be added before the timer runs.
        const int id = static_cast<int>(simulationRecord().posts.size());
        runtime::setTimeout(0, [self, id] {
            runtime::SocialShareEvent e(runtime::SocialShareEvent::RAW_RESPONSE);
            e.graphPath = "me/photos";
            e.response = "{\"id\":\"sim-" + std::to_string(id) + "\"}";
            self->dispatchEvent(e);
        });
    }

private:
    // Only a successful login sets this; a later cancelled or failed one leaves it as it was.
    bool authenticated_ = false;
};

// Sends no events back: the outcome can be seen only in the record, as in "a.png|Title|1" for
// scene 1, and on the console.
class SimulatedChatShare : public runtime::ChatShareExtension {
public:
    bool isSupported() const override { return true; }
    void registerApp(const std::string&) override { runtime::console("SIM: WeChat application registered"); }
    void sendImage(const std::string& nativePath, const std::string& title, int scene) override {
        simulationRecord().chatImages.push_back(nativePath + "|" + title + "|" + std::to_string(scene));
        runtime::console("SIM: WeChat image to scene " + std::to_string(scene));
    }
};

}  // namespace

// Replaces these three slots and leaves the others in `set` untouched. Every call makes new
// objects, so login state belongs to one set, while the simulation record is shared by all of
// them.
void addSimulatedServices(runtime::ExtensionSet& set) {
    set.nativeUtility = runtime::make<SimulatedNativeUtility>();
    set.socialShare = runtime::make<SimulatedSocialShare>();
    set.chatShare = runtime::make<SimulatedChatShare>();
}

}  // namespace dressup::simulated
