/*
 * Defers its announcement with callLater and looks the engine up only when that call runs, so
 * nothing is sent if no engine is current by then.
 */
#include "app/StandInRoot.h"

#include "engine/Engine.h"
#include "system/CallLater.h"

namespace dressup {

StandInRoot::StandInRoot() {
    setName("root");
    addEventListener("addedToStage",
                     [](runtime::Event&) {
                         callLater([] {
                             if (auto* engine = engine::Engine::current())
                                 engine->nativeStage().dispatchEventWith("gameReady");
                         });
                     },
                     {.once = true});
}

}  // namespace dressup
