// The simulated extensions' record and the set of them.
#include "publishing/backends/headless/SimulatedExtensions.h"

#include "publishing/backends/headless/SimulatedViews.h"

namespace dressup {

SimulationRecord& simulationRecord() {
    static SimulationRecord record;
    return record;
}

runtime::ExtensionSet simulatedExtensions() {
    runtime::ExtensionSet set;
    simulated::addSimulatedAds(set);
    simulated::addSimulatedServices(set);
    return set;
}

}  // namespace dressup
