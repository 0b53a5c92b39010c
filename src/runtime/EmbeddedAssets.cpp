/*
 * A process-wide map under one mutex holds the assets by name. get() tries the candidate names in
 * order and returns the first match, whereas has() looks up just the exact name.
 */
#include "runtime/EmbeddedAssets.h"

#include <map>
#include <mutex>

#include "runtime/AssetVariants.h"

namespace runtime {

namespace {
struct Registry {
    std::mutex mutex;
    std::map<std::string, EmbeddedAsset> assets;
};
Registry& registry() {
    static Registry r;
    return r;
}
}  // namespace

void EmbeddedAssets::add(EmbeddedAsset asset) {
    std::lock_guard lock(registry().mutex);
    std::string name = asset.name;
    registry().assets[name] = std::move(asset);
}

std::optional<EmbeddedAsset> EmbeddedAssets::get(const std::string& name) {
    // Worked out before locking, so the registry is not held during the call.
    const std::vector<std::string> candidates = AssetVariants::candidates(name);
    std::lock_guard lock(registry().mutex);
    for (const std::string& candidate : candidates)
        if (auto it = registry().assets.find(candidate); it != registry().assets.end()) return it->second;
    return std::nullopt;
}

bool EmbeddedAssets::has(const std::string& name) {
    std::lock_guard lock(registry().mutex);
    return registry().assets.count(name) > 0;
}

std::vector<std::string> EmbeddedAssets::names() {
    std::lock_guard lock(registry().mutex);
    std::vector<std::string> out;
    for (const auto& [name, asset] : registry().assets) out.push_back(name);
    return out;
}

void EmbeddedAssets::clear() {
    std::lock_guard lock(registry().mutex);
    registry().assets.clear();
}

}  // namespace runtime
