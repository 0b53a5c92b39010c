// The plugin manager: one list of plugins run over every component as it is constructed. The framework
// registers the skinning plugin, the GUI sound plugin and the auto-label plugin (in that order) when the
// manager is first used. UI thread only.
#pragma once

#include <any>
#include <vector>

#include "runtime/Ref.h"
#include "skin/Reflect.h"

namespace dressup {

class IPlugin : public runtime::RefCounted {
public:
    /// The construction pass: the component being constructed and its type's description.
    virtual void onConstruct(runtime::RefCounted& component, const SType& type) = 0;
    /// The post-construction pass (offered by the manager; the component lifecycle does not start it).
    virtual void postConstruct(runtime::RefCounted& component, const SType& type) = 0;
};

/// A plugin with two empty passes; plugins override the one they need.
class PluginBase : public IPlugin {
public:
    void onConstruct(runtime::RefCounted&, const SType&) override {}
    void postConstruct(runtime::RefCounted&, const SType&) override {}
};

class PluginManager {
public:
    /// The manager; the first call creates it and then registers the default plugins (Settings::init()).
    static PluginManager& getInstance();
    /// Appends a plugin (the same one twice runs twice). Plugins are never removed.
    static void add(Ref<IPlugin> plugin);

    const std::vector<Ref<IPlugin>>& plugins() const { return plugins_; }

private:
    friend struct SkinInternals;
    friend class PluginPasses;
    PluginManager() = default;
    /// Every plugin's onConstruct, in registration order.
    void onConstruct(runtime::RefCounted& component);
    /// Every plugin's postConstruct, in registration order.
    void postConstruct(runtime::RefCounted& component);

    std::vector<Ref<IPlugin>> plugins_;
};

/// Framework-internal entry to the manager's two passes (tests of the plugins use it too).
class PluginPasses {
public:
    static void onConstruct(runtime::RefCounted& component) {
        PluginManager::getInstance().onConstruct(component);
    }
    static void postConstruct(runtime::RefCounted& component) {
        PluginManager::getInstance().postConstruct(component);
    }
};

/// Chooses the plugin set.
class Settings {
public:
    Settings() = delete;
    /// Without arguments: registers SkinningPlugin, GuiSoundPlugin, AutoLabelPlugin. With any: hands them to
    /// applySettings, which registers nothing (a manager set up that way binds no fields).
    static void init(const std::vector<std::any>& arguments = {});

private:
    static void applySettings(const std::vector<std::any>& arguments);
};

}  // namespace dressup
