// Loading the GUI package out of a bundle and creating its objects by name.
#include "skin/GuiLibrary.h"

#include "resources/ResManager.h"
#include "runtime/Console.h"
#include "system/Locale.h"
#include "system/TTFFont.h"

namespace dressup {

namespace {

// The shared state behind the static methods. `current` is the set made by the latest load,
// `assetManagerDic` keeps sets by bundle path, and `builder` works on the set last given to
// setAssetManager.
struct LibraryState {
    Ref<BundledAssetMgr> current;
    std::map<std::string, Ref<BundledAssetMgr>> assetManagerDic;
    Ref<builder::GuiBuilder> builder;
};

LibraryState& state() {
    static LibraryState s;
    return s;
}

}  // namespace

void GuiLibrary::load(const std::string& path, std::function<void()> callback) {
    if (state().current) state().current->dispose();
    state().current = nullptr;
    ResManager::getResAsync(path, [path, callback](Ref<Res>) {
        auto set = runtime::make<BundledAssetMgr>(contentScaleFactor, false);
        // Stored before its files are loaded, so `current` alone does not mean ready; holds()
        // stays false until setAssetManager records this same set under the path.
        state().current = set;
        set->enqueue({resPath});
        set->loadQueue([path, callback, set](double progress) {
            if (progress < 1) return;
            try {
                // The try block covers the set-up alone; an exception thrown by `callback` is not
                // caught here.
                setAssetManager(path, set);
            } catch (const std::exception& e) {
                runtime::console(std::string("GUI: cannot load the package of ") + path + ": " + e.what());
                return;
            }
            if (callback) callback();
        });
    });
}

void GuiLibrary::setAssetManager(const std::string& path, Ref<BundledAssetMgr> set) {
    state().assetManagerDic[path] = set;
    const runtime::Bytes* description = set->getByteArray(guiName);
    if (!description) throw std::runtime_error("no package description named " + guiName);
    state().builder = runtime::make<builder::GuiBuilder>(*description, set->textureLookup(), ANIMATION_RATE,
                                                         TTFFont::defaultFont.fontName);
    // Empty text skips the i18n lookup and stays empty.
    state().builder->setTextTranslator(
        [](const std::string& words) { return words.empty() ? words : i18n(words); });
}

Ref<engine::DisplayObject> GuiLibrary::create(const std::string& path) {
    if (!state().builder) return nullptr;
    // "a/b/ok" builds "ok"; a path without a slash is used whole.
    const auto slash = path.find_last_of('/');
    return state().builder->build(slash == std::string::npos ? path : path.substr(slash + 1));
}

bool GuiLibrary::holds(const std::string& path) {
    // Compares set identity, not just the path: while the same bundle is being reloaded, the map
    // still holds the earlier set and the answer is false.
    return state().builder && state().current && getAssetManager(path) == state().current;
}

void GuiLibrary::clear() {
    for (auto& [path, set] : state().assetManagerDic) set->dispose();
    state().assetManagerDic.clear();
    state().current = nullptr;
    state().builder = nullptr;
}

Ref<BundledAssetMgr> GuiLibrary::getAssetManager(const std::string& path) {
    auto it = state().assetManagerDic.find(path);
    return it == state().assetManagerDic.end() ? nullptr : it->second;
}

// The library keeps ownership. Do not store the pointer across setAssetManager or clear, which
// drop the library's reference.
builder::GuiBuilder* GuiLibrary::currentBuilder() {
    return state().builder.get();
}

}  // namespace dressup
