#include "harness/LayoutCommands.h"

#include "dressup/screen/GameScreen.h"
#include "engine/DisplayHost.h"
#include "harness/LayoutCheck.h"
#include "runtime/Console.h"
#include "system/Screen.h"

namespace dressup {
namespace {

std::vector<LayoutLayer> layoutLayers(runtime::Application& app) {
    std::vector<LayoutLayer> out;
    engine::DisplayHost* host = engine::DisplayHost::current();
    if (!host) return out;
    const engine::Rectangle window{0, 0, float(app.width()), float(app.height())};
    if (engine::Engine* e = host->engine()) {
        const engine::Rectangle vp = e->viewPort();
        const Rect& play = Screen::playArea;
        const engine::Rectangle visible =
            vp.intersection({float(play.x), float(play.y), float(play.width), float(play.height)})
                .intersection(window);
        out.push_back(
            {"engine",
             &e->stage(),
             {vp.width / e->stage().stageWidth(), 0, 0, vp.height / e->stage().stageHeight(), vp.x, vp.y},
             visible});
    }
    out.push_back({"native", &host->nativeStage(), host->nativeStage().contentMatrix(), window});
    return out;
}

GameScreen* findGameScreen(engine::DisplayObject& o) {
    if (auto* screen = dynamic_cast<GameScreen*>(&o)) return screen;
    if (auto* c = dynamic_cast<engine::DisplayObjectContainer*>(&o))
        for (int i = 0; i < c->numChildren(); ++i)
            if (GameScreen* found = findGameScreen(*c->getChildAt(i))) return found;
    return nullptr;
}

}  // namespace

void registerLayoutCommands(ScriptRunner& runner) {
    runner.registerCommand("layout", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 2, "layout SCREEN [report]");
        const bool reportOnly = a.size() == 2 && a[1] == "report";
        runtime::Application& app = c.application();
        const std::vector<LayoutLayer> layers = layoutLayers(app);
        if (layers.empty()) c.fail("no display is attached");
        const auto band = bannerBand(layers.back(), float(app.width()));
        const std::vector<std::string> problems = checkLayout(layers, band);
        if (problems.empty()) return;
        std::string message = "the " + a[0] + " screen at " + std::to_string(app.width()) + "x" +
                              std::to_string(app.height()) + " is not laid out well:";
        for (const std::string& p : problems) message += "\n    " + p;
        if (!reportOnly) c.fail(message);
        runtime::console("LAYOUT: " + message);
    });

    runner.registerCommand("gamescreen", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 1, "gamescreen landing|game|show");
        GameScreen* screen = nullptr;
        if (engine::Engine* e = engine::Engine::current()) screen = findGameScreen(e->stage());
        if (!screen) c.fail("no game screen is on the stage");
        screen->setMode(a[0], screen->scenario);
        c.step();
    });

    runner.registerCommand("resize", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 2, 2, "resize W H");
        const int w = c.integer(a[0], "width"), h = c.integer(a[1], "height");
        if (!c.application().injectResize(w, h))
            c.fail("the screen cannot take " + a[0] + "x" + a[1] + " (headless room " +
                   std::to_string(c.application().maxWidth()) + "x" +
                   std::to_string(c.application().maxHeight()) + "; see --max-screen)");
        c.step();
    });
}

}  // namespace dressup
