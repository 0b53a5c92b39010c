/*
 * Reads and changes the outfit of the level on the stage. Each command first finds the live game
 * screen by walking the engine's display tree, then works on it by outfit code, by item names or
 * by palette entry, and steps the application once it has succeeded.
 */
#include "harness/OutfitCommands.h"

#include "dressup/screen/GameScreen.h"
#include "engine/Engine.h"
#include "runtime/Console.h"

namespace dressup {
namespace {

// A disposed screen counts as not found, and its children are not searched; the walk goes on with
// its siblings.
GameScreen* findScreen(engine::DisplayObject* object) {
    if (auto* screen = dynamic_cast<GameScreen*>(object)) return screen->isDisposed() ? nullptr : screen;
    auto* container = dynamic_cast<engine::DisplayObjectContainer*>(object);
    if (!container) return nullptr;
    for (int i = 0; i < container->numChildren(); ++i)
        if (GameScreen* found = findScreen(container->getChildAt(i))) return found;
    return nullptr;
}

GameScreen& screenOf(ScriptContext& c) {
    engine::Engine* engine = engine::Engine::current();
    GameScreen* screen = engine ? findScreen(engine->root()) : nullptr;
    // The pointer is dereferenced next, so callers get a reference only to a screen that exists
    // and is initialized.
    if (!screen || !screen->initialized) c.fail("no level is shown");
    return *screen;
}

// Entry 0 is left out of the text: a hat in its own colours and a skirt in entry 3 give
// "hat,skirt:3".
std::string names(const Outfit& outfit) {
    std::string text;
    for (const WornItem& item : outfit.items)
        text +=
            (text.empty() ? "" : ",") + item.name + (item.colour ? ":" + std::to_string(item.colour) : "");
    return text;
}

}  // namespace

void registerOutfitCommands(ScriptRunner& runner) {
    runner.registerCommand("outfit", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 3, "outfit code | wear CODE | expect NAME,... | colour NAME N");
        GameScreen& screen = screenOf(c);
        if (a[0] == "code" && a.size() == 1) {
            const std::string code = screen.outfitCode();
            if (code.empty()) c.fail("the outfit has no code");
            runtime::console("OUTFIT: code " + code);
        } else if (a[0] == "wear" && a.size() == 2) {
            if (!screen.applyOutfitCode(a[1])) c.fail("the code was refused: " + a[1]);
        } else if (a[0] == "expect" && a.size() == 2) {
            const std::string worn = names(screen.currentOutfit());
            // The texts are compared whole, so order and palette entries must match as well as
            // names.
            if (worn != a[1]) c.fail("she wears " + worn + ", not " + a[1]);
        } else if (a[0] == "colour" && a.size() == 3) {
            if (screen.model->layerOf(a[1]) < 0) c.fail("she does not wear " + a[1]);
            screen.recolour(a[1], c.integer(a[2], "palette entry"));
        } else {
            // A known word with the wrong number of arguments ends up here too.
            c.fail("outfit code | wear CODE | expect NAME,... | colour NAME N");
        }
        c.step();
    });
}

}  // namespace dressup
