// The scene type registry: every scene type the game can build by name, with the factory that builds it
// from a parameter list. The replacement history stores type names and parameter lists, and rebuilds
// scenes through this registry; a scene knows its own type name by looking its class up here. UI thread
// only.
#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "runtime/Ref.h"

namespace dressup {

class BaseScene;

/// The parameters a scene is constructed with (kept so that the history can build it again).
using SceneParams = std::vector<std::any>;
using SceneFactory = std::function<runtime::Ref<BaseScene>(const SceneParams&)>;

class SceneTypes {
public:
    SceneTypes() = delete;

    /// Registers (or replaces) a type under a name; `type` is its class, so a scene can find its name.
    static void add(const std::string& name, std::type_index type, SceneFactory factory);
    /// Registers T, built with the parameter list when T takes one, else with no arguments.
    template <class T>
    static void add(const std::string& name) {
        add(name, typeid(T), [](const SceneParams& params) -> runtime::Ref<BaseScene> {
            if constexpr (std::is_constructible_v<T, const SceneParams&>)
                return runtime::make<T>(params);
            else
                return runtime::make<T>();
        });
    }
    static void remove(const std::string& name);
    static bool has(const std::string& name);

    /// Builds a scene of the named type. Throws std::invalid_argument for a name nobody registered.
    static runtime::Ref<BaseScene> create(const std::string& name, const SceneParams& params = {});
    /// The name a class is registered under, or nothing.
    static std::optional<std::string> nameOf(std::type_index type);
};

/// Registers the game's own scene types (the title; later issues' scenes add their lines here). Safe to
/// call more than once.
void registerGameSceneTypes();

}  // namespace dressup
