/*
 * Keeps one suffix list for the whole process behind a mutex and expands an asset name into the
 * ordered names to try.
 */
#include "runtime/AssetVariants.h"

#include <mutex>

namespace runtime {

namespace {
struct State {
    std::mutex mutex;
    std::vector<std::string> suffixes;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void AssetVariants::set(std::vector<std::string> suffixes) {
    std::lock_guard lock(state().mutex);
    state().suffixes = std::move(suffixes);
}

std::vector<std::string> AssetVariants::get() {
    std::lock_guard lock(state().mutex);
    return state().suffixes;
}

std::vector<std::string> AssetVariants::candidates(const std::string& name) {
    std::vector<std::string> out;
    // With "@fr" and "@en" set, "play" gives "play@fr", "play@en", "play". get() returns a copy,
    // so the lock is not held during the loop.
    if (name.find('@') == std::string::npos)
        for (const std::string& suffix : get()) out.push_back(name + suffix);
    out.push_back(name);
    return out;
}

std::string AssetVariants::baseName(const std::string& name) {
    return name.substr(0, name.find('@'));
}

}  // namespace runtime
