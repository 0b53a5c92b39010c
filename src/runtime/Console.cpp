/*
 * One mutex guards the echo flag, the copy path and the hooks. console() holds it through all its
 * outputs, so lines from several threads stay whole and reach each output in the same order.
 */
#include "runtime/Console.h"

#include <cstdio>
#include <map>
#include <mutex>

#include "runtime/Files.h"

namespace runtime {

namespace {

struct ConsoleState {
    std::mutex mutex;
    bool echo = true;
    std::string copyPath;
    // Ordered by rising id, so hooks run in the order they were added.
    std::map<ConsoleHookId, std::function<void(const std::string&)>> hooks;
    ConsoleHookId nextHook = 1;
};

ConsoleState& state() {
    static ConsoleState s;
    return s;
}

std::span<const std::uint8_t> asBytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

void console(std::string_view line) {
    ConsoleState& s = state();
    std::string text(line);
    std::lock_guard lock(s.mutex);
    if (s.echo) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    // A failing copy must not write to the console (it would come back here); the line is still echoed.
    if (!s.copyPath.empty()) Files::append(s.copyPath, asBytes(text + "\n"));
    for (auto& [id, hook] : s.hooks) hook(text);
}

bool setConsoleCopy(const std::string& path) {
    FileError error = FileError::None;
    // Writing no bytes creates or empties the file and also tests that it can be written.
    if (!path.empty()) error = Files::write(path, {});
    {
        // The lock ends with this block because console() below takes the same non-recursive
        // mutex. On failure the path is cleared, which also stops an earlier copy.
        std::lock_guard lock(state().mutex);
        state().copyPath = error == FileError::None ? path : std::string();
    }
    if (error != FileError::None) {
        console("RUNTIME: cannot write the console copy " + path + ": " + describe(error));
        return false;
    }
    return true;
}

ConsoleHookId addConsoleHook(std::function<void(const std::string&)> hook) {
    std::lock_guard lock(state().mutex);
    ConsoleHookId id = state().nextHook++;
    state().hooks.emplace(id, std::move(hook));
    return id;
}

void removeConsoleHook(ConsoleHookId id) {
    std::lock_guard lock(state().mutex);
    state().hooks.erase(id);
}

void setConsoleEcho(bool on) {
    std::lock_guard lock(state().mutex);
    state().echo = on;
}

}  // namespace runtime
