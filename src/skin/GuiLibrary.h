// Access to the current GUI package: loads it out of a zip bundle opened by the resource manager, hands it to
// the GUI builder and creates display objects by name for the skinned components. Static, UI thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "builder/GuiBuilder.h"
#include "skin/BundledAssetMgr.h"

namespace engine {
class TextField;
}

namespace dressup {

class GuiLibrary {
public:
    GuiLibrary() = delete;

    /// Name of the package description (its file name without folder and extension).
    static inline std::string guiName = "gui";
    /// Folder of the bundle whose files make up the package.
    static inline std::string resPath = "res/gui/";
    static constexpr float ANIMATION_RATE = 30;
    /// Pixels per unit of the package's textures (the pictures are drawn at 1.6 times display size).
    static inline float contentScaleFactor = 1.6f;

    /// Loads the package out of the bundle at `path`; `callback` runs once it is ready. A bundle or file
    /// that never arrives leaves it waiting. A description that cannot be read is logged ("GUI: ...") and
    /// the callback is not called.
    static void load(const std::string& path, std::function<void()> callback);
    /// A new display object of the current package named by the text after the last "/", or null (no such
    /// object, or no package loaded).
    static Ref<engine::DisplayObject> create(const std::string& path);
    /// Whether the current package was loaded out of the bundle at `path` and is ready to create objects.
    static bool holds(const std::string& path);
    /// Releases every loaded asset set.
    static void clear();
    /// Records the set under the path and makes a new builder from it (its bytes named guiName). Throws
    /// builder::GuiPackageError for a description that cannot be read, std::runtime_error when there is none.
    static void setAssetManager(const std::string& path, Ref<BundledAssetMgr> set);
    /// The set recorded under the path, or null.
    static Ref<BundledAssetMgr> getAssetManager(const std::string& path);
    /// The current builder, or null.
    static builder::GuiBuilder* currentBuilder();
};

/// Font utilities of the controls.
class FontMgr {
public:
    FontMgr() = delete;
    /// Called after a caption changes; the text engine lays captions out by itself, so there is nothing to
    /// do.
    static void refresh(engine::TextField*) {}
};

}  // namespace dressup
