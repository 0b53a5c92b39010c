// What every fuzz target shares: a quiet console, fresh application and storage folders of its own, and a
// way to run the frames a parse needs (completions, timers, "enterFrame") without a window. The same
// targets are built with libFuzzer for exploring and with the replay main for the regression tests.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/Frame.h"
#include "runtime/Socket.h"
#include "runtime/Timers.h"
#include "runtime/WorkerPool.h"

namespace fuzzsupport {

using Bytes = std::vector<std::uint8_t>;

inline Bytes bytesOf(const std::uint8_t* data, std::size_t size) {
    return Bytes(data, data + size);
}
inline std::string textOf(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

/// Once per process: console lines stay in memory only, and the two folders are empty temporary ones.
inline void initOnce() {
    static const bool done = [] {
        runtime::setConsoleEcho(false);
        const auto root =
            std::filesystem::temp_directory_path() / ("dressup-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "app");
        std::filesystem::create_directories(root / "storage");
        runtime::Files::setAppDir(root / "app");
        runtime::Files::setStorageDir(root / "storage");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("dressup-fuzz-" + std::to_string(::getpid())),
                ignored);
        });
        return true;
    }();
    (void)done;
}

/// One frame as the application loop runs it, after the worker jobs submitted before it.
inline void runFrame() {
    runtime::waitForWorkers();
    runtime::advanceFrame();
    runtime::drainCompletions();
    runtime::Socket::pollAll();
    runtime::timers::runDue(runtime::getTimer());
    runtime::frameEvents().dispatchEventWith(runtime::ENTER_FRAME);
}

/// Runs frames until `done` holds or `maxFrames` have run.
inline void runFramesUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) runFrame();
}

}  // namespace fuzzsupport
