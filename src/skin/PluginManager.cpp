// The plugin list and the default plugin set.
#include "skin/PluginManager.h"

#include "skin/Plugins.h"

namespace dressup {

namespace {
PluginManager* theManager = nullptr;
}

PluginManager& PluginManager::getInstance() {
    if (!theManager) {
        // Stored before Settings::init() so that its registrations reach this same manager.
        theManager = new PluginManager();
        Settings::init();
    }
    return *theManager;
}

void PluginManager::add(Ref<IPlugin> plugin) {
    if (plugin) getInstance().plugins_.push_back(std::move(plugin));
}

void PluginManager::onConstruct(runtime::RefCounted& component) {
    const SType& type = SType::get(component);
    // A copy: a plugin may register another while the pass runs.
    const auto plugins = plugins_;
    for (const auto& p : plugins) p->onConstruct(component, type);
}

void PluginManager::postConstruct(runtime::RefCounted& component) {
    const SType& type = SType::get(component);
    const auto plugins = plugins_;
    for (const auto& p : plugins) p->postConstruct(component, type);
}

void Settings::init(const std::vector<std::any>& arguments) {
    if (!arguments.empty()) {
        applySettings(arguments);
        return;
    }
    PluginManager::add(runtime::make<SkinningPlugin>());
    PluginManager::add(runtime::make<GuiSoundPlugin>());
    PluginManager::add(runtime::make<AutoLabelPlugin>());
}

void Settings::applySettings(const std::vector<std::any>&) {}

}  // namespace dressup
