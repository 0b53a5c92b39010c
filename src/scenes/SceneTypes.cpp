/*
 * Keeps one shared map from type name to class and factory; create() looks a name up and runs its
 * factory, while nameOf() searches the same map backwards from the class.
 */
#include "scenes/SceneTypes.h"

#include <map>
#include <stdexcept>

#include "scenes/Index.h"
#include "scenes/level/DressupScene.h"
#include "scenes/map/WorldMap.h"

namespace dressup {

namespace {

struct Entry {
    std::type_index type;
    SceneFactory factory;
};

// The function-local static is built on first use, so registering during static initialisation
// works too.
std::map<std::string, Entry>& registry() {
    static std::map<std::string, Entry> entries;
    return entries;
}

}  // namespace

void SceneTypes::add(const std::string& name, std::type_index type, SceneFactory factory) {
    if (!factory) throw std::invalid_argument("SCENES: no factory for scene type " + name);
    // std::type_index has no default constructor, so operator[] would not compile with Entry.
    registry().insert_or_assign(name, Entry{type, std::move(factory)});
}

void SceneTypes::remove(const std::string& name) {
    registry().erase(name);
}

bool SceneTypes::has(const std::string& name) {
    return registry().contains(name);
}

runtime::Ref<BaseScene> SceneTypes::create(const std::string& name, const SceneParams& params) {
    auto it = registry().find(name);
    if (it == registry().end()) throw std::invalid_argument("SCENES: unknown scene type " + name);
    return it->second.factory(params);
}

std::optional<std::string> SceneTypes::nameOf(std::type_index type) {
    // Scans in name order: a class registered as both "A" and "B" answers "A".
    for (const auto& [name, entry] : registry())
        if (entry.type == type) return name;
    return std::nullopt;
}

void registerGameSceneTypes() {
    SceneTypes::add<Index>("Index");
    registerDressupScene();
    SceneTypes::add<WorldMap>("WorldMap");
    SceneTypes::add<WorldMapMap2>("WorldMapMap2");
}

}  // namespace dressup
