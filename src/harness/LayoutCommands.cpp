/*
 * Lets a script check, switch and resize the screen in view. The layout command turns the attached
 * display into a list of layers, each with a matrix to window pixels and a visible area, and hands
 * them to the layout check, whose findings it joins to its own about the picture's size. The other
 * two commands change the state and then step the application, so that the next command meets the
 * new screen.
 */
#include "harness/LayoutCommands.h"

#include <cmath>

#include "dressup/screen/GameScreen.h"
#include "engine/DisplayHost.h"
#include "harness/LayoutCheck.h"
#include "runtime/Console.h"
#include "system/Screen.h"

namespace dressup {
namespace {

// The part of the window the game's picture must cover: the window itself up to 3:4, else a 3:4 area in its
// middle. Taken from the window, not from the screen metrics, so that metrics left behind by a resize show.
engine::Rectangle playAreaOf(const engine::Rectangle& window) {
    // The height is tested first because it is the divisor. A 1000x800 window has a ratio of 1.25,
    // above 3:4, so the area becomes 600 wide and starts at x = 200.
    if (window.height <= 0 || window.width / window.height <= float(Screen::WIDEST_ASPECT)) return window;
    const float width = std::round(window.height * float(Screen::WIDEST_ASPECT));
    return {std::floor((window.width - width) / 2), 0, width, window.height};
}

std::vector<LayoutLayer> layoutLayers(runtime::Application& app, std::vector<std::string>& problems) {
    std::vector<LayoutLayer> out;
    engine::DisplayHost* host = engine::DisplayHost::current();
    if (!host) return out;
    const engine::Rectangle window{0, 0, float(app.width()), float(app.height())};
    if (engine::Engine* e = host->engine()) {
        const engine::Rectangle vp = e->viewPort(), play = playAreaOf(window);
        // A pixel of rounding either way.
        const engine::Rectangle slack{vp.x - 1, vp.y - 1, vp.width + 2, vp.height + 2};
        // The intersection equals the play area only when the widened viewport contains all of it.
        // With a play area from x = 200 to 800, a picture from 201 to 799 passes and one starting
        // at 202 is reported.
        if (slack.intersection(play) != play)
            problems.push_back("the game's picture " + describeRect(vp) +
                               " does not cover its area of the window " + describeRect(play));
        // The matrix scales stage units to the viewport and then shifts by its corner: a stage 480
        // wide in a viewport 960 wide gets a factor of 2.
        out.push_back(
            {"engine",
             &e->stage(),
             {vp.width / e->stage().stageWidth(), 0, 0, vp.height / e->stage().stageHeight(), vp.x, vp.y},
             vp.intersection(play).intersection(window)});
    }
    // The native layer must stay last: the layout check takes later layers as drawn above earlier
    // ones, and the layout command looks for the banner in the last entry.
    out.push_back({"native", &host->nativeStage(), host->nativeStage().contentMatrix(), window});
    return out;
}

// Searches depth first, testing an object before its children, and answers the first game screen
// met or null.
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
        std::vector<std::string> problems;
        const std::vector<LayoutLayer> layers = layoutLayers(app, problems);
        // The list is empty only when there is no display host, since the native layer is added
        // even without an engine.
        if (layers.empty()) c.fail("no display is attached");
        const auto band = bannerBand(layers.back(), float(app.width()));
        for (std::string& p : checkLayout(layers, band)) problems.push_back(std::move(p));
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
        // Only the mode changes; the screen's present scenario is passed back in.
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
