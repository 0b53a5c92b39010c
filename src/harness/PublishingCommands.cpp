/*
 * Gives scripts a small display to try the publishing layer on, and a way to call its API by name.
 * The demo command builds a native stage, an engine above a plain root and a frame sprite, then
 * waits until the main module has loaded and the frame is wired. The API command needs no demo
 * object itself and turns API errors into script failures.
 */
#include "harness/PublishingCommands.h"

#include <memory>

#include "engine/DisplayHost.h"
#include "engine/Engine.h"
#include "engine/Fonts.h"
#include "engine/Quad.h"
#include "publishing/FrameWiring.h"
#include "publishing/Managed.h"
#include "publishing/PublishingSettings.h"
#include "publishing/SdkBridge.h"
#include "resources/ResManager.h"
#include "runtime/Files.h"

namespace dressup {

namespace {

/// The stand-in frame and its layers, for as long as the runner lives.
struct PublishingDemo {
    std::unique_ptr<engine::DisplayHost> host;
    Ref<engine::NativeStage> native;
    std::unique_ptr<engine::Engine> engine;
    Ref<engine::Sprite> root, frame;
    bool ready = false;

    explicit PublishingDemo(runtime::Application& app) {
        // A default font that is already registered is kept.
        if (!engine::Fonts::isRegistered("default"))
            engine::Fonts::setDefaultFont((runtime::Files::appDir() / "fonts" / "wqy-microhei.ttc").string(),
                                          0);
        native = runtime::make<engine::NativeStage>(480, 800, app.width(), app.height());
        native->setScaleMode("showAll");
        host = std::make_unique<engine::DisplayHost>(app, native);
        root = runtime::make<engine::Sprite>();
        root->setName("demo");
        root->addChild(runtime::make<engine::Quad>(480, 800, 0xF3E6FF));
        engine = std::make_unique<engine::Engine>(
            [this] { return Ref<engine::DisplayObject>(root); }, native,
            engine::Rectangle{0, 0, float(app.width()), float(app.height())});
        engine->stage().setStageSize(480, 800);
        host->setEngine(engine.get());
        engine->start();
        frame = runtime::make<engine::Sprite>();
        frame->setName("frame");
        native->addChild(frame);
        // The wiring waits for this callback, which uses the demo object and so needs it to be
        // alive when the load ends.
        ResManager::getResAsync("main.dmod", [this](Ref<Res>) { start(); });
    }
    ~PublishingDemo() {
        publishing::resetFrameForTests();
        // The host was given a bare pointer to the engine, so it goes first. Left to the member
        // order, the engine would be destroyed before the host.
        host.reset();
        engine.reset();
    }

    void start() {
        publishing::setupFrame({});
        publishing::attachToFrame(*frame, *native);
        auto box = GiftBox::get();
        box->setPosition(300, 600);
        root->addChild(box);
        // Set last, since the command waiting on it takes it to mean that the frame is attached
        // and the gift box is on the stage.
        ready = true;
    }
};

}  // namespace

void registerPublishingCommands(ScriptRunner& runner) {
    // The handler shares ownership of this slot, so the demo outlives the command that creates it
    // and stays up for the rest of the script.
    auto demo = std::make_shared<std::unique_ptr<PublishingDemo>>();
    runner.registerCommand("publishing-demo", [demo](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 0, 0, "publishing-demo");
        if (engine::DisplayHost::current()) c.fail("the display layers are already attached");
        *demo = std::make_unique<PublishingDemo>(c.application());
        if (!c.runUntil([&] { return (*demo)->ready; }, 5000)) c.fail("main.dmod did not load");
    });
    runner.registerCommand("vaskapi", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 2, "vaskapi NAME [ARG]");
        ApiArgs args;
        if (a.size() == 2) {
            // Only the exact words true and false become booleans. Anything else is passed as
            // text, so 42 arrives as the string "42".
            if (a[1] == "true" || a[1] == "false") {
                args.emplace_back(a[1] == "true");
            } else {
                args.emplace_back(a[1]);
            }
        }
        try {
            vaskapi.call(a[0], args);
        } catch (const VaskApiError& e) {
            c.fail(e.what());
        }
    });
}

}  // namespace dressup
