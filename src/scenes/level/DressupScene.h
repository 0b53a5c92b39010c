// The scene that hosts one dress-up level, pushed by the world map with the level's folder name. It covers
// itself with the entering image, maps the bundle types, points the GUI library at the shared package and
// adds a LevelRoot that loads the level once on the stage (or from prefetch(), before); it plays the level
// music and shows the banner from when it is shown. The game screen's "goBack" asks, in the level's confirm
// dialog, whether to return to the map; confirming pops and disposes the scene, which releases everything the
// level loaded.
//
// When the load chain stops at a file, the scene shows a LoadFailedPanel above the entering image whose
// button returns to the map the same way. UI thread only.
#pragma once

#include <string>

#include "scenes/DeferedScene.h"
#include "scenes/level/LevelRoot.h"
#include "scenes/level/LoadFailedPanel.h"

namespace dressup {

class DressupScene : public DeferedScene {
public:
    /// The name the scene type registry knows this scene by.
    static constexpr const char* TYPE_NAME = "DressupScene";
    /// The level music (embedded in the main module).
    static constexpr const char* MUSIC = "content";
    /// The GUI bundle shared by all levels, and where the package lies in it.
    static constexpr const char* GUI_BUNDLE = "assets/res.zip";
    static constexpr const char* GUI_NAME = "gui_lumo";
    static constexpr const char* GUI_RES_PATH = "lumoassets/gui_lumo/";
    /// The confirmation before going back, shown as written in every language.
    static constexpr const char* CONFIRM_TEXT = "要返回到地图吗？";
    static constexpr const char* CONFIRM_TITLE = "返回地图";

    /// The level of that folder (the upper-case GUID of the level list).
    explicit DressupScene(const std::string& respath);
    /// For the scene type registry: the folder is the last text among the parameters, so both the folder
    /// alone and (kind, folder) work. Throws std::invalid_argument when there is none.
    explicit DressupScene(const SceneParams& params);

    const std::string& folder() const { return folder_; }
    LevelRoot* levelRoot() const { return root_.get(); }
    /// The failure panel, while shown.
    LoadFailedPanel* failurePanel() const { return panel_.get(); }

    /// Starts loading the level before the scene is shown; see LevelRoot::prefetch().
    void prefetch() override;

    void dispose() override;
    const char* typeName() const override { return "DressupScene"; }

    /// Whether a text can name a level folder: one path segment of letters, digits, "-" and "_".
    static bool isFolderName(const std::string& name);

protected:
    /// The deferred scene's behaviour (back button hidden, the entering image goes 1000 ms after
    /// "gameReady"), then the scene answers "goBack" with the confirm dialog.
    void addBackFunction() override;

private:
    void onGoBack();
    void showFailure();
    void returnToMap();

    std::string folder_;
    Ref<LevelRoot> root_;
    Ref<LoadFailedPanel> panel_;
    runtime::ListenerId goBackListener_ = 0;
    bool leaving_ = false;
};

/// Registers DressupScene with the scene type registry under TYPE_NAME.
void registerDressupScene();

}  // namespace dressup
