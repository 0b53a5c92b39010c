// Twenty visits of a baked level, each entered from a stand-in map scene, loaded to its game screen and
// left through the level's own way back (the pop that disposes it): the time one visit takes on virtual
// frames, and the process memory before the first visit, after the first and after the twentieth, with the
// registry size and the live texture count, which must come back after every visit to their values after the
// first (which keeps the decoded GUI package for the run: its atlas textures, no registered resource).
// Prints "bench level_cycles ..." (the visit time) and "bench level_cycles_memory ..." (resident KB).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "LevelHarness.h"
#include "engine/Texture.h"

namespace {

constexpr const char* LEVEL = "F808072C-20F2-4D64-871D-FFF32F3A7E25";
constexpr int VISITS = 20;
// Resident memory after the last visit may exceed that after the first by this factor at most.
constexpr double MEMORY_GOAL = 1.10;

struct Footprint {
    std::size_t registered;
    int textures;
};

Footprint footprint() {
    return {dressup::ResManager::resList.size(), engine::textureStats().count};
}

}  // namespace

int main() {
    benchsupport::useBenchAppDir();
    benchsupport::LevelHarness harness(540, 960);
    if (!harness.ok()) {
        std::printf("bench level_cycles: main.dmod did not load (is %s baked?)\n",
                    runtime::Files::appDir().c_str());
        return 1;
    }
    const Footprint before = footprint();
    const long rssBefore = benchsupport::statusKb("VmRSS:");
    long rssFirst = 0;
    Footprint first{};
    std::vector<double> visits;
    for (int visit = 0; visit < VISITS; ++visit) {
        const auto start = benchsupport::Clock::now();
        if (!harness.enter(LEVEL)) {
            std::printf("bench level_cycles: the level did not load\n");
            return 1;
        }
        harness.frames(30);  // the slide-in plays
        harness.leave(1);
        visits.push_back(benchsupport::msSince(start));
        if (visit == 0) {
            harness.frames(60);  // animations still running hold what they animate
            rssFirst = benchsupport::statusKb("VmRSS:");
            first = footprint();
        }
    }
    harness.frames(60);
    const Footprint after = footprint();
    const long rssAfter = benchsupport::statusKb("VmRSS:");
    std::sort(visits.begin(), visits.end());
    const double median = visits[visits.size() / 2];
    std::printf("bench level_cycles value=%.3f floor=none ratio=none goal=none\n", median);
    // The memory line: the process after twenty visits against the process after the first, which has
    // already paid for everything a visit keeps for the run (allocator pools, decoders, fonts).
    std::printf("bench level_cycles_memory value=%ld floor=%ld ratio=%.3f goal=%.2f\n", rssAfter, rssFirst,
                double(rssAfter) / double(rssFirst), MEMORY_GOAL);
    std::printf(
        "  one visit (enter, load, build, leave) %.1f ms median of %d; process memory %ld KB before, %ld KB "
        "after the first visit, %ld KB after the last; registry %zu -> %zu -> %zu, live textures %d -> %d -> "
        "%d (before, after the first, after the last)\n",
        median, VISITS, rssBefore, rssFirst, rssAfter, before.registered, first.registered, after.registered,
        before.textures, first.textures, after.textures);
    return first.registered == after.registered && first.textures == after.textures &&
                   before.registered == after.registered
               ? 0
               : 1;
}
