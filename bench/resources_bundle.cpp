// Loading a level bundle with four atlas images: the raw floor (libzip extraction plus PNG decoding of the
// same bundle on one thread) against getResAsync to the bundle's completion through the real queues, the
// worker pool and the frame loop (file read, archive read and atlas decodes off the UI thread). Also the
// peak memory of loading the largest level bundle of the application folder, when one is there.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "resources/ResManager.h"
#include "resources/qdrx/QdrParser.h"
#include "resources/qdrx/Qdrx.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/Frame.h"
#include "runtime/ImageCodec.h"
#include "runtime/WorkerPool.h"
#include "runtime/Zip.h"
#include "support/ZipMaker.h"

namespace {

constexpr int ATLASES = 4;
constexpr int SIDE = 2048;

std::filesystem::path benchDir() {
    static const auto dir = std::filesystem::temp_directory_path() / "dressup-bench-resources";
    return dir;
}

// A picture with enough structure that PNG compression and decoding do real work.
std::string atlasPng(int seed) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(SIDE) * SIDE);
    std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(seed);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x) {
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            const bool inside = ((x / 64 + y / 64) % 3) != 0;
            pixels[static_cast<std::size_t>(y) * SIDE + x] =
                inside ? 0xFF000000u | (static_cast<std::uint32_t>(x * 255 / SIDE) << 16) |
                             (static_cast<std::uint32_t>(y * 255 / SIDE) << 8) | (noise & 0x1F)
                       : 0u;
        }
    auto bytes = runtime::encodePng(pixels.data(), SIDE, SIDE, true);
    return std::string(bytes.begin(), bytes.end());
}

const runtime::Bytes& bundleBytes() {
    static const runtime::Bytes bytes = [] {
        std::vector<testsupport::ZipItem> items{{"_g", R"({"categories":[]})"}};
        for (int i = 0; i < ATLASES; ++i) {
            const std::string n = "a" + std::to_string(i);
            std::string xml = "<TextureAtlas imagePath=\"" + n + "txt.png\">";
            for (int r = 0; r < 64; ++r)
                xml += "<SubTexture name=\"" + n + "_" + std::to_string(r) + "\" x=\"" +
                       std::to_string(r % 8 * 256) + "\" y=\"" + std::to_string(r / 8 * 256) +
                       "\" width=\"256\" height=\"256\"/>";
            items.push_back({n + "alt.xml", xml + "</TextureAtlas>"});
            items.push_back({n + "txt.png", atlasPng(i), false});
        }
        return testsupport::makeZip(items);
    }();
    return bytes;
}

// (a) The floor: extraction and decoding of the same files, one after another on this thread.
void rawFloor() {
    std::string error;
    auto zip = runtime::ZipArchive::open(bundleBytes(), error);
    auto entries = zip->readAll(error);
    for (const auto& e : *entries) {
        if (e.name.size() > 7 && e.name.compare(e.name.size() - 7, 7, "txt.png") == 0) {
            auto image = runtime::decodeImage(e.bytes);
            benchmark::DoNotOptimize(image.image.pixels.data());
        }
    }
}

void pumpFrame() {
    runtime::advanceFrame();
    runtime::drainCompletions();
    runtime::frameEvents().dispatchEventWith(runtime::ENTER_FRAME);
}

// (b) getResAsync of the bundle to its completion; everything it made is released afterwards.
bool loadBundle(const std::string& path) {
    dressup::ResManager::mark();
    bool done = false;
    bool failed = false;
    auto id = dressup::ResManager::notifications().addEventListener(dressup::ResManager::RESOURCE_FAILED,
                                                                    [&](runtime::Event&) { failed = true; });
    dressup::ResManager::getResAsync(path, [&](runtime::Ref<dressup::Res>) { done = true; });
    while (!done && !failed) {
        pumpFrame();
        std::this_thread::yield();
    }
    dressup::ResManager::notifications().removeEventListener(id);
    dressup::ResManager::removeToLastMark();
    return done;
}

void setUp() {
    std::filesystem::create_directories(benchDir() / "L");
    std::ofstream(benchDir() / "L" / "work.qdr", std::ios::binary)
        .write(reinterpret_cast<const char*>(bundleBytes().data()),
               static_cast<std::streamsize>(bundleBytes().size()));
    runtime::Files::setAppDir(benchDir());
}

long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return 0;
}

// The application folder to take the levels from: $DRESSUP_BENCH_APP_DIR, else the build's own.
std::filesystem::path levelsDir() {
    const char* dir = std::getenv("DRESSUP_BENCH_APP_DIR");
    return dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(DRESSUP_APP_DIR);
}

// The largest level bundle of the application folder, if the assets are baked.
std::filesystem::path largestLevelBundle() {
    std::filesystem::path best;
    std::uintmax_t bestSize = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(levelsDir(), ec)) {
        const auto qdr = entry.path() / "work.qdr";
        if (std::filesystem::is_regular_file(qdr, ec) && std::filesystem::file_size(qdr, ec) > bestSize) {
            bestSize = std::filesystem::file_size(qdr, ec);
            best = qdr;
        }
    }
    return best;
}

void reportPeakMemory() {
    const auto level = largestLevelBundle();
    if (level.empty()) {
        std::printf("peak memory: no baked level in %s (run `make build` first)\n", levelsDir().c_str());
        return;
    }
    runtime::Files::setAppDir(levelsDir());
    const std::string relative = level.parent_path().filename().string() + "/work.qdr";
    std::ofstream("/proc/self/clear_refs") << "5";  // restarts the peak (VmHWM) at the current size
    const long before = statusKb("VmRSS:");
    const bool ok = loadBundle(relative);
    const long peak = statusKb("VmHWM:");
    std::printf("peak memory loading %s (%ju bytes): %.1f MB above %.1f MB%s\n", relative.c_str(),
                static_cast<std::uintmax_t>(std::filesystem::file_size(level)), (peak - before) / 1024.0,
                before / 1024.0, ok ? "" : " (bundle failed to load)");
}

void BM_RawFloor(benchmark::State& state) {
    for (auto _ : state) rawFloor();
}
BENCHMARK(BM_RawFloor)->Unit(benchmark::kMillisecond);

void BM_GetResAsyncBundle(benchmark::State& state) {
    for (auto _ : state) loadBundle("L/work.qdr");
}
BENCHMARK(BM_GetResAsyncBundle)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    runtime::setConsoleEcho(false);
    dressup::ResManager::mapResource("qdr", dressup::resType<dressup::Qdrx>());
    // First, while the process is still small, so that the peak is the level's own.
    reportPeakMemory();
    setUp();
    rawFloor();
    if (!loadBundle("L/work.qdr")) {
        std::printf("bundle did not load\n");
        return 1;
    }
    const auto runs = benchsupport::interleave(
        9, [] { return benchsupport::timeMs([] { loadBundle("L/work.qdr"); }); },
        [] { return benchsupport::timeMs(rawFloor); });
    const unsigned cores = std::thread::hardware_concurrency();
    benchsupport::printComparison("resources_bundle_4_atlases", runs, cores >= 4 ? 0.6 : 1.15);
    std::printf("bundle %zu bytes, %d atlas images of %dx%d, %u cores, %u workers\n", bundleBytes().size(),
                ATLASES, SIDE, SIDE, cores, runtime::workers().threadCount());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(benchDir());
    return 0;
}
