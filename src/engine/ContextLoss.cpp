#include "engine/ContextLoss.h"

#include <map>

#include "engine/Engine.h"
#include "engine/Texture.h"
#include "runtime/Frame.h"

namespace engine {
namespace {
std::map<RestorerId, std::function<void()>>& restorers() {
    static std::map<RestorerId, std::function<void()>> table;
    return table;
}
RestorerId nextId = 1;
}  // namespace

RestorerId addContextRestorer(std::function<void()> restore) {
    const RestorerId id = nextId++;
    restorers()[id] = std::move(restore);
    return id;
}

void removeContextRestorer(RestorerId id) {
    restorers().erase(id);
}

void watchContextResets() {
    static bool watching = false;
    if (watching) return;
    watching = true;
    // After the display host's own handling (default priority), which also drops the cached layers.
    runtime::frameEvents().addEventListener(runtime::RENDER_RESET, [](runtime::Event&) { restoreContext(); },
                                            {.priority = -1});
}

void restoreContext() {
    ConcreteTexture::forgetDeviceTextures();
    // A restorer may add or remove restorers: run a copy.
    const auto callbacks = restorers();
    for (auto& [id, restore] : callbacks)
        if (restore) restore();
    if (Engine* engine = Engine::current()) {
        engine->stage().markRedraw();
        engine->dispatchEventWith(CONTEXT3D_CREATE);
    }
}

void simulateContextLoss() {
    watchContextResets();
    runtime::frameEvents().dispatchEventWith(runtime::RENDER_RESET, false, true);
}

}  // namespace engine
