/*
 * Adds a command that shows a scene of engine effects and kit controls: filters, tweens,
 * particles, buttons and a scrolling list of radios. The command builds the scene once no other
 * display host is attached, and the scene's constructor sets up the native stage, host and engine
 * in that order, with the content made by a callback. Taps and selections are reported on the
 * console, where a script can follow them. Since particles are handed to a juggler that the scene
 * does not own, teardown empties it before releasing the host and the engine.
 */
#include "harness/EffectsDemo.h"

#include <cmath>
#include <memory>

#include "engine/DisplayHost.h"
#include "engine/Fonts.h"
#include "engine/Juggler.h"
#include "engine/Quad.h"
#include "engine/TextField.h"
#include "engine/TweenEngine.h"
#include "engine/filters/ColorMatrixFilter.h"
#include "engine/filters/MosaicFilter.h"
#include "engine/particles/ParticleSystem.h"
#include "kit/Button.h"
#include "kit/ScrollContainer.h"
#include "kit/ToggleButton.h"
#include "runtime/Console.h"
#include "runtime/Files.h"

namespace dressup {
namespace {

using runtime::make;
using runtime::Ref;

Ref<engine::Texture> picture(int w, int h) {
    // Stripes and rings, so that pixelation shows.
    auto bitmap = make<engine::BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = std::hypot(float(x - w / 2), float(y - h / 2));
            // The sine keeps red between 0 and 254, so the cast sees no negative value and the
            // shift stays inside its byte. Green and blue grow with x and y: at w = 200 the last
            // column gets 199 * 255 / 200 = 253.
            const std::uint32_t r = std::uint32_t(127 + 127 * std::sin(d / 4)),
                                g = std::uint32_t(x * 255 / w), b = std::uint32_t(y * 255 / h);
            bitmap->setPixel32(x, y, 0xFF000000u | r << 16 | g << 8 | b);
        }
    return engine::Texture::fromBitmapData(bitmap);
}

Ref<engine::Texture> softDot() {
    auto bitmap = make<engine::BitmapData>(16, 16, true, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // The centre 7.5 lies between the middle pixels of a 16-pixel side, which keeps the
            // dot symmetric; dividing by 8 puts its edge at 1. Pixel (7, 7) has d of about 0.088
            // and alpha 232, while the corner has d of about 1.33 and stays clear. The test below
            // also keeps a negative alpha out of the cast.
            const float d = std::hypot(x - 7.5f, y - 7.5f) / 8;
            if (d < 1) bitmap->setPixel32(x, y, std::uint32_t((1 - d) * 255) << 24 | 0xFFFFFF);
        }
    return engine::Texture::fromBitmapData(bitmap);
}

// A coloured box with its text over the full area, used as the skin of the buttons and radios. The
// label takes no touches, so it does not get in the way of the control that wears the panel.
Ref<engine::DisplayObjectContainer> labelledPanel(float w, float h, std::uint32_t color,
                                                  const std::string& text) {
    auto panel = make<engine::Sprite>();
    panel->addChild(make<engine::Quad>(w, h, color));
    auto label = make<engine::TextField>(w, h, text, "", 22, 0xFFFFFF, true);
    label->setTouchable(false);
    panel->addChild(label);
    return panel;
}

struct EffectsScene {
    std::unique_ptr<engine::DisplayHost> host;
    Ref<engine::NativeStage> native;
    std::unique_ptr<engine::Engine> engine;
    Ref<kit::ToggleGroup> group;  // the radios of the list

    // Each step needs the one before: the host takes the native stage, and the host is given the
    // engine's pointer once the engine exists. The build callback captures this, so the scene must
    // not move while the engine can call it.
    explicit EffectsScene(runtime::Application& app) {
        if (!engine::Fonts::isRegistered("default"))
            engine::Fonts::setDefaultFont((runtime::Files::appDir() / "fonts" / "wqy-microhei.ttc").string(),
                                          0);
        native = make<engine::NativeStage>(480, 800, app.width(), app.height());
        native->setScaleMode("showAll");
        host = std::make_unique<engine::DisplayHost>(app, native);
        // Gives both axes the same scale. A 600 x 800 window has a stage height of 640, so one
        // unit is 1.25 pixels each way.
        const float stageHeight = 480.0f * float(app.height()) / float(app.width());
        engine = std::make_unique<engine::Engine>(
            [this, stageHeight] { return build(stageHeight); }, native,
            engine::Rectangle{0, 0, float(app.width()), float(app.height())});
        engine->stage().setStageSize(480, stageHeight);
        host->setEngine(engine.get());
        engine->start();
    }
    ~EffectsScene() {
        // Comes first so that the juggler does not go on advancing particles of a scene that is
        // being torn down. It clears the whole juggler, including anything that other code has
        // added.
        engine::juggler().purge();
        // The host holds a plain pointer to the engine and so has to go before it.
        host.reset();
        engine.reset();
    }

    Ref<engine::DisplayObject> build(float stageHeight) {
        auto root = make<engine::Sprite>();
        root->setName("effects");
        root->addChild(make<engine::Quad>(480, stageHeight, 0x202838));

        // Makes a listener that prints the given name. It keeps the bare pointer, so pass string
        // literals or other text that outlives the button.
        auto announce = [](const char* name) {
            return [name](runtime::Event&) { runtime::console(std::string("EFFECTS: triggered ") + name); };
        };
        auto plain = make<kit::Button>(labelledPanel(200, 70, 0xD0403A, "plain"));
        plain->setName("plainButton");
        plain->setPosition(20, 30);
        plain->addEventListener(kit::Button::TRIGGERED, announce("plainButton"));
        root->addChild(plain);
        // Same panel colour as the plain button, so the difference on screen comes from the
        // filter. It has its own listener, so a script can check that a filtered button still
        // triggers.
        auto grey = make<kit::Button>(labelledPanel(200, 70, 0xD0403A, "greyed"));
        grey->setName("greyButton");
        grey->setPosition(260, 30);
        grey->setFilter(make<engine::ColorMatrixFilter>(engine::ColorMatrixFilter::GREYSCALE));
        grey->addEventListener(kit::Button::TRIGGERED, announce("greyButton"));
        root->addChild(grey);

        // Both sprites draw this one texture, so the left one serves as the unfiltered reference
        // for the mosaic.
        auto texture = picture(200, 160);
        auto plainSprite = make<engine::Sprite>();
        plainSprite->setName("plainSprite");
        plainSprite->addChild(make<engine::Image>(texture));
        plainSprite->setPosition(20, 130);
        root->addChild(plainSprite);
        auto mosaicSprite = make<engine::Sprite>();
        mosaicSprite->setName("mosaicSprite");
        mosaicSprite->addChild(make<engine::Image>(texture));
        mosaicSprite->setPosition(260, 130);
        auto mosaic = make<engine::MosaicFilter>(0.1f);
        mosaicSprite->setFilter(mosaic);
        // The scene-change pixelation: 0.1 to 12 in 0.3 s, as a tween of the block size.
        engine::TweenEngine::to(mosaic, 0.3, {{"blockSize", 12}}, {.ease = engine::transitions::linear});
        root->addChild(mosaicSprite);

        engine::ParticleConfig burst;
        burst.maxParticles = 300;
        burst.lifespan = 1.2f, burst.lifespanVariance = 0.4f;
        burst.speed = 150, burst.speedVariance = 60;
        // 180 to either side of 270 covers the full circle, so the particles leave in all
        // directions.
        burst.emitAngle = 270, burst.emitAngleVariance = 180;
        burst.gravityY = 120;
        burst.startSize = 18, burst.startSizeVariance = 8, burst.endSize = 4;
        burst.startColor = {1, 0.9f, 0.5f, 1}, burst.startColorVariance = {0, 0.1f, 0.5f, 0};
        burst.endColor = {1, 0.3f, 0.7f, 0};
        burst.blendFuncSource = 770, burst.blendFuncDestination = 1;
        auto particles = make<engine::ParticleSystem>(burst, softDot());
        particles->setName("burst");
        particles->setTouchable(false);
        particles->setEmitterX(240);
        particles->setEmitterY(420);
        root->addChild(particles);
        // This registration is what the purge in the destructor undoes.
        engine::juggler().add(particles);
        particles->start(0.5);

        auto star = make<engine::Quad>(30, 30, 0xFFD23F);
        star->setName("star");
        star->setPosition(20, 330);
        root->addChild(star);
        // Moves from x 20 to 430. With a width of 30 the star comes to rest at 460, 20 units from
        // the right edge, mirroring its start. The easing overshoots the target before settling.
        auto tween =
            engine::TweenEngine::to(star, 0.8, {{"x", 430}}, {.ease = engine::transitions::easeOutBack});
        tween->setRepeatCount(0);
        tween->setReverse(true);

        // Eight rows of 60 with gaps of 6 need 8 * 60 + 7 * 6 = 522 units, more than the 220
        // shown, so there is something to scroll.
        auto list = make<kit::ScrollContainer>(440, 220);
        list->setName("list");
        list->setPosition(20, 520);
        list->setHorizontalScrollPolicy(kit::ScrollPolicy::Off);
        list->setLayout({.gap = 6});
        // Kept in a member because the local references end with build, while the group is needed
        // for as long as the radios are shown.
        group = make<kit::ToggleGroup>();
        for (int i = 0; i < 8; ++i) {
            auto radio = make<kit::Radio>(labelledPanel(440, 60, 0x3A5F9F, "level " + std::to_string(i + 1)));
            // Same size and text as the normal skin, so selecting a radio changes only its colour
            // and the rows do not shift.
            radio->setSelectedSkin(kit::Button::State::Up,
                                   labelledPanel(440, 60, 0x4CAF50, "level " + std::to_string(i + 1)));
            radio->setName("level" + std::to_string(i + 1));
            list->addChild(radio);
            group->addItem(radio);
        }
        // The listener holds a plain pointer, because a counted reference to the group inside its
        // own listener would keep the group alive for good. It is added after the radios, so a
        // selection change made while they are being added is not printed.
        group->addEventListener(kit::ToggleGroup::CHANGE, [g = group.get()](runtime::Event&) {
            runtime::console("EFFECTS: selected " + std::to_string(g->selectedIndex()));
        });
        root->addChild(list);
        return root;
    }
};

}  // namespace

void registerEffectsDemo(ScriptRunner& runner) {
    // The command's lambda shares this holder, so the scene outlives the call that builds it and
    // goes when the last copy of the lambda does.
    auto scene = std::make_shared<std::unique_ptr<EffectsScene>>();
    runner.registerCommand("effects-demo", [scene](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 0, 0, "effects-demo");
        // A second run, or a run after another scene has attached its layers, stops here before
        // anything is built.
        if (engine::DisplayHost::current()) c.fail("the display layers are already attached");
        *scene = std::make_unique<EffectsScene>(c.application());
        c.step();
    });
}

}  // namespace dressup
