// The native extensions of a run, one folder per platform beside this file: headless/ holds the simulations
// (every build has them), desktop/ the desktop's own, and web/, android/, ios/ those platforms' own. The
// build compiles the folder of its device platform (cmake/ProjectTargets.cmake). UI thread only.
#pragma once

#include "runtime/extensions/Extensions.h"

namespace dressup {

/// Installs this run's extensions into runtime::extensions(): for each, the simulated one when its setting
/// is on (sim.admob, sim.baidu, sim.baitong, sim.nativeUtility, sim.socialShare, sim.chatShare; see
/// headless/SimulatedExtensions.h), else the device platform's own. Replaces what was installed before.
void installExtensions();

/// The device platform's own extensions (defined by that platform's folder).
runtime::ExtensionSet deviceExtensions();

}  // namespace dressup
