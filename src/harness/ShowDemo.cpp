/*
 * Sets up a display host, a native stage and an engine around one empty root sprite, then fills it
 * with a small scene for the show screen. `show-demo` creates the ShowDemo, steps frames until its
 * two load callbacks have fired and only then calls build(); `show-photo` works on that same
 * object. photo() pauses the camera faces and hands the stage to the show screen, whose CLOSE
 * event hides it and lets the faces run again.
 */
#include "harness/ShowDemo.h"

#include <memory>

#include "builder/GuiBuilder.h"
#include "dressup/show/CameraVideo.h"
#include "dressup/show/ShowScreen.h"
#include "engine/DisplayHost.h"
#include "engine/Engine.h"
#include "engine/Fonts.h"
#include "engine/Quad.h"
#include "publishing/ShareUtil.h"
#include "resources/BundleRes.h"
#include "resources/ResManager.h"
#include "runtime/Camera.h"
#include "runtime/Files.h"
#include "skin/GuiLibrary.h"
#include "skin/SoundManager.h"

namespace dressup {

namespace {

constexpr const char* DEMO_LEVEL = "1A933A25-B92F-4491-AB41-6F7288B473DD";

// Has to stay at one address, because the engine's root factory, the load callbacks and the CLOSE
// listener capture it by pointer.
struct ShowDemo {
    std::unique_ptr<engine::DisplayHost> host;
    Ref<engine::NativeStage> native;
    std::unique_ptr<engine::Engine> engine;
    Ref<engine::Sprite> root;
    Ref<ShowScreen> show;
    std::vector<Ref<CameraVideo>> faces;
    bool moduleReady = false, guiReady = false;

    explicit ShowDemo(runtime::Application& app) {
        if (!engine::Fonts::isRegistered("default"))
            engine::Fonts::setDefaultFont((runtime::Files::appDir() / "fonts" / "wqy-microhei.ttc").string(),
                                          0);
        native = runtime::make<engine::NativeStage>(480, 800, app.width(), app.height());
        native->setScaleMode("noBorder");
        host = std::make_unique<engine::DisplayHost>(app, native);
        root = runtime::make<engine::Sprite>();
        root->setName("showDemo");
        engine = std::make_unique<engine::Engine>(
            [this] { return Ref<engine::DisplayObject>(root); }, native,
            engine::Rectangle{0, 0, float(app.width()), float(app.height())});
        // The width is fixed at 480 and the height follows the window's shape: a 720 by 1280
        // window gives a stage about 853 high.
        engine->stage().setStageSize(480, 480.0f * float(app.height()) / float(app.width()));
        host->setEngine(engine.get());
        engine->start();
        builder::GuiBuilder::registerRoot(root.get());
        SoundManager::initialize();
        ResManager::mapResource("zip", resType<BundleRes>());
        ResManager::getResAsync("main.dmod", [this](Ref<Res>) { moduleReady = true; });
        GuiLibrary::guiName = "gui_lumo";
        GuiLibrary::resPath = "lumoassets/gui_lumo/";
        GuiLibrary::load("assets/res.zip", [this] { guiReady = true; });
    }
    // The host was given a plain pointer to the engine, so it goes first; member order alone would
    // destroy the engine before the host. The builder was given the root by plain pointer too and
    // is cleared before the root is disposed.
    ~ShowDemo() {
        for (auto& f : faces) f->dispose();
        builder::GuiBuilder::registerRoot(nullptr);
        root->dispose();
        ShareUtil::clear();
        host.reset();
        engine.reset();
    }

    // Null when the file can't be read or decoded; build() then leaves the background out or puts
    // a plain white mask in.
    Ref<engine::BitmapData> picture(const std::string& relative) {
        auto read = runtime::Files::readApp(relative);
        if (!read.ok()) return nullptr;
        auto decoded = runtime::decodeImage(read.bytes);
        if (!decoded.ok()) return nullptr;
        return runtime::make<engine::BitmapData>(std::move(decoded.image));
    }

    // The scene: the level's background, two camera faces at the mask's size / 1.6, the show screen hidden.
    void build() {
        const std::string level = DEMO_LEVEL;
        if (auto bg = picture(level + "/bg.jpg")) {
            auto image = runtime::make<engine::Image>(engine::Texture::fromBitmapData(bg, 1.6f));
            image->setName("background");
            root->addChild(image);
        }
        auto mask = picture(level + "/headmask.png");
        if (!mask) mask = runtime::make<engine::BitmapData>(300, 380, true, 0xFFFFFFFF);
        const struct {
            const char* camera;
            int direct;
            float x;
        } cameras[] = {{"1", 1, 40}, {"0", 0, 250}};
        for (const auto& c : cameras) {
            // A camera that isn't found is skipped, so faces may hold none, one or two.
            auto camera = runtime::Camera::getCamera(c.camera);
            if (!camera) continue;
            auto face = CameraVideo::createWithMask(mask);
            face->attachCamera(camera, c.direct);
            face->setName(std::string("face") + c.camera);
            face->setScale(1 / 1.6f);
            face->setPosition(c.x, 200);
            root->addChild(face);
            faces.push_back(face);
        }
        auto skin = GuiLibrary::create("spr_game");
        auto* container = dynamic_cast<engine::DisplayObjectContainer*>(skin.get());
        // Takes its own reference before the part leaves its parent, so the part outlives the
        // skin, which is dropped at the end of build().
        Ref<engine::DisplayObject> part(container ? container->getChildByName("showScreen") : nullptr);
        if (!part) throw std::runtime_error("the GUI package has no spr_game.showScreen");
        part->removeFromParent();
        show = make<ShowScreen>(part);
        show->setName("showScreen");
        show->setVisible(false);
        show->addEventListener(ShowScreen::CLOSE, [this](runtime::Event&) {
            show->setVisible(false);
            for (auto& f : faces) f->resume();
        });
        root->addChild(show);
    }

    // Entering show mode: the faces freeze, the screen photographs the scene and shows itself.
    void photo() {
        for (auto& f : faces) f->pause();
        show->setVisible(true);
        show->setContent(&engine->stage(), {});
    }
};

}  // namespace

void registerShowDemo(ScriptRunner& runner) {
    // Both commands share this one slot, empty until `show-demo` fills it. The shared_ptr is
    // needed because std::function wants copyable captures, which a unique_ptr is not.
    auto demo = std::make_shared<std::unique_ptr<ShowDemo>>();
    runner.registerCommand("show-demo", [demo](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 0, 0, "show-demo");
        if (engine::DisplayHost::current()) c.fail("the display layers are already attached");
        *demo = std::make_unique<ShowDemo>(c.application());
        // build() needs the loaded GUI package, so it waits for the callbacks. runUntil() is also
        // false when the application exits first, not just after 10 seconds.
        if (!c.runUntil([&] { return (*demo)->moduleReady && (*demo)->guiReady; }, 10000))
            c.fail("main.dmod or the GUI package did not load");
        (*demo)->build();
    });
    runner.registerCommand("show-photo", [demo](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 0, 0, "show-photo");
        if (!*demo) c.fail("show-demo first");
        (*demo)->photo();
    });
}

}  // namespace dressup
