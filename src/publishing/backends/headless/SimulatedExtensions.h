// The simulated native extensions, on every platform. Settings turn them on one by one
// (backends/Extensions.h); they behave like the phone extensions on the native layer so that the flows can be
// seen and tested on a desktop or headless:
//   sim.admob, sim.baidu, sim.baitong   a labelled banner ("adBanner") at the requested place; interstitials
//                                       and video ads as a full-screen panel ("interstitial") closed through
//                                       its "adClose"; received / failed / presented / dismissed events
//   sim.ads.fail                        every interstitial load fails ("no fill")
//   sim.ads.delayMs                     how long a load takes (default 300)
//   sim.nativeUtility                   a non-modal alert panel ("alert") with buttons "button0", "button1",
//                                       ...; store pages are written to the console
//   sim.socialShare                     a login that succeeds after sim.share.loginDelayMs (default 500;
//                                       sim.share.login "cancel" or "fail" to refuse it) and photo posts
//   sim.chatShare                       registration and image messages, written to the console
// UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/extensions/Extensions.h"

namespace dressup {

/// What the simulated social share posted (tests and demos read it).
struct SimulatedPost {
    std::string message;
    int width = 0, height = 0;
    std::uint32_t firstPixel = 0;
};

/// The simulated extensions' records: posts, image messages, store pages.
struct SimulationRecord {
    std::vector<SimulatedPost> posts;
    std::vector<std::string> chatImages;  ///< "PATH|TITLE|SCENE"
    std::vector<std::string> storePages;
    std::vector<std::string> alerts;  ///< "TITLE|MESSAGE"
    int bannersShown = 0;
    std::string lastBanner;  ///< "NETWORK TYPE POSITION"
    int interstitialsShown = 0;
    int videosShown = 0;
};
SimulationRecord& simulationRecord();

/// Every extension simulated (the chooser takes the slots whose setting is on).
runtime::ExtensionSet simulatedExtensions();

}  // namespace dressup
