// The one place that chooses each native extension of a run: a simulation or the platform's own.
#include "publishing/backends/Extensions.h"

#include "publishing/backends/headless/SimulatedExtensions.h"
#include "runtime/Settings.h"

namespace dressup {

namespace {

// Both candidates arrive by value and one is moved into the slot; the other reference is dropped
// on return. With "sim.admob" on, the slot gets the simulated object, and a missing setting
// selects the platform's own.
template <class Extension>
void choose(runtime::Ref<Extension>& slot, const char* simulationKey, runtime::Ref<Extension> simulated,
            runtime::Ref<Extension> own) {
    slot = runtime::Settings::getBool(simulationKey, false) ? std::move(simulated) : std::move(own);
}

}  // namespace

// Both sets are built in full whatever the settings say. The settings are read only during this
// call, so a later change needs another call.
void installExtensions() {
    runtime::ExtensionSet own = deviceExtensions();
    runtime::ExtensionSet simulated = simulatedExtensions();
    runtime::ExtensionSet& set = runtime::extensions();
    choose(set.adMob, "sim.admob", simulated.adMob, own.adMob);
    choose(set.baidu, "sim.baidu", simulated.baidu, own.baidu);
    choose(set.baitong, "sim.baitong", simulated.baitong, own.baitong);
    choose(set.nativeUtility, "sim.nativeUtility", simulated.nativeUtility, own.nativeUtility);
    choose(set.socialShare, "sim.socialShare", simulated.socialShare, own.socialShare);
    choose(set.chatShare, "sim.chatShare", simulated.chatShare, own.chatShare);
}

}  // namespace dressup
