// The sprite inside a level scene that loads the level and holds its game screen. Once on the stage (or
// earlier, told to prefetch) it marks the resource registry and starts loading, all at once so that their
// reading and decoding overlap, the level bundle, the GUI package and the level's three pictures; once every
// one is there and the root is on the stage it builds the game screen and the level's two dialogs,
// announces "gameReady" on the native stage and switches the screen to its game mode. Disposing it
// releases everything the level loaded since the mark.
//
// The GUI package is the same for every level: once loaded it stays decoded in the GUI library for the
// rest of the run (its textures belong to the library, not to the level's registry range), and the next
// level's GUI step completes at once. GuiLibrary::clear() drops it.
//
// The resource manager calls no requester back for a file it could not load; the root listens for the
// manager's "resourceFailed" of any file it still waits for, stops there, logs the file and dispatches
// LOAD_FAILED (bubbling, the path as text) for its host to offer a way back. UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/BitmapData.h"
#include "engine/DisplayObjectContainer.h"
#include "runtime/EventDispatcher.h"

namespace dressup {

using runtime::Ref;

class GameScreen;

class LevelRoot : public engine::Sprite {
public:
    static constexpr const char* DEFAULT_RES_PATH = "res.zip";
    static constexpr const char* DEFAULT_QDR_PATH = "work.qdr";
    /// Dispatched, bubbling, when the load chain stops; the data is the failed path as std::string.
    static constexpr const char* LOAD_FAILED = "levelLoadFailed";
    /// The GUI package's sprites the level is built from.
    static constexpr const char* GAME_SKIN = "spr_game";
    static constexpr const char* HOW_TO_PLAY_SKIN = "spr_intro";
    static constexpr const char* ALERT_SKIN = "spr_AlertAsset";
    /// After a disposal, the allocator hands its free pages back to the system this much later (ms).
    static constexpr double RETURN_MEMORY_AFTER_MS = 1000;

    enum class Phase { Waiting, Loading, Ready, Failed, Disposed };

    /// Stores the paths (an empty one takes its default; `assetPath` prefixes the three pictures) and
    /// registers this root with the GUI builder. Loading starts when the root reaches the stage, or
    /// earlier by prefetch().
    explicit LevelRoot(std::string resPath = {}, std::string qdrPath = {}, std::string assetPath = {});
    ~LevelRoot() override;

    /// Starts loading before the root is on the stage (while its host's entrance still plays): the
    /// files load off the stage, and the game screen is built, and "gameReady" announced, once the root
    /// reaches the stage. A failure is reported at once. Does nothing once loading has started.
    void prefetch() { beginLoading(); }

    const std::string& resPath() const { return resPath_; }
    const std::string& qdrPath() const { return qdrPath_; }
    const std::string& assetPath() const { return assetPath_; }
    Phase phase() const { return phase_; }
    /// The first file (in step order) still loading; empty when it is not loading.
    const std::string& loadingPath() const { return loadingPath_; }
    /// The game screen, once built.
    GameScreen* gameScreen() const { return screen_.get(); }

    /// Disposes the sprite with the game screen and the level's dialogs and releases every resource
    /// registered since this root's mark (the GUI library keeps its package). Safe to call more than once.
    void dispose() override;
    const char* typeName() const override { return "LevelRoot"; }

protected:
    /// One file of the load: its path, and how its loading starts (calling `done` when the file is ready).
    struct Step {
        std::string path;
        std::function<void(std::function<void()> done)> start;
    };
    /// The files of this root: bundle, GUI package, background, hint picture, head mask.
    virtual std::vector<Step> loadSteps();
    /// Builds the game screen once every step is done (throws what the components' binding throws).
    virtual Ref<GameScreen> buildScreen();
    /// The mode switch that ends the loading.
    virtual void startGame(GameScreen& screen);

    /// A step that requests the path from the resource manager and keeps what arrives.
    Step resourceStep(const std::string& path);
    /// A step that loads the GUI package out of the bundle at the path, or completes at once when the GUI
    /// library holds it from an earlier level.
    Step guiStep(const std::string& path);
    /// The decoded picture loaded for a path by resourceStep, or null.
    Ref<engine::BitmapData> picture(const std::string& path) const;

private:
    void beginLoading();
    void stepDone(std::size_t index);
    void finishLoading();
    void fail(const std::string& path, const std::string& why);
    bool failureConcernsStep(const std::string& failedPath) const;
    void stopListening();

    std::string resPath_, qdrPath_, assetPath_;
    Phase phase_ = Phase::Waiting;
    std::vector<Step> steps_;
    std::vector<bool> stepDone_;
    std::size_t pending_ = 0;
    std::string loadingPath_;
    bool marked_ = false;
    std::vector<std::pair<std::string, Ref<engine::BitmapData>>> pictures_;
    Ref<GameScreen> screen_;
    runtime::ListenerId stageListener_ = 0;  // on itself: a handle would hold the root alive
    runtime::ScopedListener failedListener_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// A new object of the current GUI package. Throws std::runtime_error naming it when the package has none.
Ref<engine::DisplayObject> packageObject(const std::string& name);

}  // namespace dressup
