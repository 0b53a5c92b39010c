#include "scenes/level/LevelRoot.h"

#include <stdexcept>

#include "builder/GuiBuilder.h"
#include "dressup/dialogs/CustomAlert.h"
#include "dressup/landing/HowToPlay.h"
#include "dressup/screen/GameScreen.h"
#include "engine/Engine.h"
#include "engine/NativeStage.h"
#include "resources/ImageRes.h"
#include "resources/ResManager.h"
#include "runtime/Console.h"
#include "runtime/Memory.h"
#include "runtime/Notifications.h"
#include "runtime/Timers.h"
#include "skin/GuiLibrary.h"

namespace dressup {

namespace {

// The files a level loads at once: its bundle, the GUI bundle and its three pictures.
constexpr int LEVEL_FILES = 5;

std::string orDefault(std::string value, const char* fallback) {
    return value.empty() ? std::string(fallback) : value;
}

void announceGameReady() {
    if (auto* engine = engine::Engine::current())
        engine->nativeStage().dispatchEventWith(runtime::GAME_READY);
    else
        runtime::nativeNotifications().dispatchEventWith(runtime::GAME_READY);
}

/// Disposes a dialog of this level visit and takes it off the display (a closing dialog may still be
/// shown while its textures go).
template <class Dialog>
void releaseDialog() {
    if (Ref<Dialog> dialog = Dialog::instance) {
        dialog->removeFromParent();
        dialog->dispose();
    }
}

}  // namespace

Ref<engine::DisplayObject> packageObject(const std::string& name) {
    auto object = GuiLibrary::create(name);
    if (!object) throw std::runtime_error("the GUI package has no \"" + name + "\"");
    return object;
}

LevelRoot::LevelRoot(std::string resPath, std::string qdrPath, std::string assetPath)
    : resPath_(orDefault(std::move(resPath), DEFAULT_RES_PATH)),
      qdrPath_(orDefault(std::move(qdrPath), DEFAULT_QDR_PATH)),
      assetPath_(std::move(assetPath)) {
    setName("levelRoot");
    builder::GuiBuilder::registerRoot(this);
    stageListener_ = addEventListener(engine::DisplayObject::ADDED_TO_STAGE, [this](runtime::Event&) {
        removeEventListener(stageListener_);
        stageListener_ = 0;
        if (phase_ == Phase::Waiting)
            beginLoading();
        else if (phase_ == Phase::Loading && pending_ == 0)  // prefetched: everything is there
            finishLoading();
    });
}

LevelRoot::~LevelRoot() {
    stopListening();
    if (builder::GuiBuilder::registeredRoot() == this) builder::GuiBuilder::registerRoot(nullptr);
}

std::vector<LevelRoot::Step> LevelRoot::loadSteps() {
    return {resourceStep(qdrPath_), guiStep(resPath_), resourceStep(assetPath_ + "/bg.jpg"),
            resourceStep(assetPath_ + "/idea.png"), resourceStep(assetPath_ + "/headmask.png")};
}

LevelRoot::Step LevelRoot::resourceStep(const std::string& path) {
    return {path, [this, path](std::function<void()> done) {
                // Slots for all of the level's files, so that none waits for another to decode.
                ResManager::getResAsync(
                    path,
                    [this, path, done, alive = std::weak_ptr<bool>(alive_)](Ref<Res> res) {
                        if (alive.expired() || phase_ != Phase::Loading) {
                            // Arrived after the level was left: it was registered after the mark, so it goes
                            // too.
                            if (res) ResManager::removeRes(res->path);
                            return;
                        }
                        if (auto* image = dynamic_cast<ImageRes*>(res.get()))
                            pictures_.emplace_back(path, image->bitmapData);
                        done();
                    },
                    ResManager::DEFAULT_LOADER, nullptr, LEVEL_FILES);
            }};
}

LevelRoot::Step LevelRoot::guiStep(const std::string& path) {
    return {path, [this, path](std::function<void()> done) {
                if (GuiLibrary::holds(path)) {
                    done();
                    return;
                }
                GuiLibrary::load(path, [this, path, done, alive = std::weak_ptr<bool>(alive_)] {
                    if (alive.expired() || phase_ != Phase::Loading) {
                        // The package is whole and stays for the next level; the bundle's files go.
                        ResManager::removeRes(path);
                        return;
                    }
                    done();
                });
            }};
}

Ref<engine::BitmapData> LevelRoot::picture(const std::string& path) const {
    for (const auto& [p, bitmap] : pictures_)
        if (p == path) return bitmap;
    return nullptr;
}

void LevelRoot::beginLoading() {
    if (phase_ != Phase::Waiting) return;
    phase_ = Phase::Loading;
    ResManager::mark();
    marked_ = true;
    failedListener_ = runtime::listenScoped(
        ResManager::notifications(), ResManager::RESOURCE_FAILED, [this](runtime::Event& event) {
            const auto* failed = std::any_cast<std::string>(&event.data());
            if (phase_ == Phase::Loading && failed && failureConcernsStep(*failed))
                fail(*failed, "it could not be loaded");
        });
    steps_ = loadSteps();
    stepDone_.assign(steps_.size(), false);
    // One more than the steps until every one has started: a step may complete at once (a registered path).
    pending_ = steps_.size() + 1;
    loadingPath_ = steps_.empty() ? std::string() : steps_.front().path;
    for (std::size_t i = 0; i < steps_.size() && phase_ == Phase::Loading; ++i) {
        auto start = steps_[i].start;  // a copy: a failure inside may clear the steps
        start([this, i] { stepDone(i); });
    }
    if (phase_ == Phase::Loading && --pending_ == 0 && stage()) finishLoading();
}

void LevelRoot::stepDone(std::size_t index) {
    if (phase_ != Phase::Loading || index >= stepDone_.size() || stepDone_[index]) return;
    stepDone_[index] = true;
    loadingPath_.clear();
    for (std::size_t i = 0; i < steps_.size(); ++i)
        if (!stepDone_[i]) {
            loadingPath_ = steps_[i].path;
            break;
        }
    if (--pending_ == 0 && stage()) finishLoading();
}

bool LevelRoot::failureConcernsStep(const std::string& failedPath) const {
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        if (stepDone_[i]) continue;
        const std::string& path = steps_[i].path;
        if (failedPath == path || failedPath == ResManager::getAbsoluteURL(path)) return true;
        // The package's own files are fetched out of the opened bundle while the GUI step waits.
        if (path == resPath_ && !GuiLibrary::resPath.empty() && failedPath.starts_with(GuiLibrary::resPath))
            return true;
    }
    return false;
}

void LevelRoot::finishLoading() {
    loadingPath_.clear();
    stopListening();
    Ref<GameScreen> screen;
    try {
        screen = buildScreen();
        make<HowToPlay>(SkinSource(packageObject(HOW_TO_PLAY_SKIN)));
        make<CustomAlert>(SkinSource(packageObject(ALERT_SKIN)));
    } catch (const std::exception& e) {
        if (screen) screen->dispose();
        fail(resPath_, std::string("the level cannot be built from its GUI package: ") + e.what());
        return;
    }
    screen_ = screen;
    phase_ = Phase::Ready;
    announceGameReady();
    addChild(screen_);
    startGame(*screen_);
}

Ref<GameScreen> LevelRoot::buildScreen() {
    auto background = picture(assetPath_ + "/bg.jpg");
    auto idea = picture(assetPath_ + "/idea.png");
    auto mask = picture(assetPath_ + "/headmask.png");
    if (!background || !idea) throw std::runtime_error("the level's pictures did not decode");
    // The screen makes a texture of its own of each: the splash, the background and the title.
    return make<GameScreen>(SkinSource(packageObject(GAME_SKIN)), background, background, background, idea,
                            mask);
}

void LevelRoot::startGame(GameScreen& screen) {
    // The outfit is kept per level folder.
    screen.levelId = assetPath_;
    screen.setMode(GameScreen::GAME, GameScreen::MODULE);
}

void LevelRoot::fail(const std::string& path, const std::string& why) {
    phase_ = Phase::Failed;
    loadingPath_.clear();
    stopListening();
    runtime::console("LEVEL: " + path + ": " + why + "; the level stops loading");
    dispatchEventWith(LOAD_FAILED, true, path);
}

void LevelRoot::stopListening() {
    failedListener_.reset();
}

void LevelRoot::dispose() {
    if (phase_ == Phase::Disposed) return;
    phase_ = Phase::Disposed;
    alive_.reset();
    stopListening();
    screen_ = nullptr;
    pictures_.clear();
    engine::Sprite::dispose();
    releaseDialog<HowToPlay>();
    releaseDialog<CustomAlert>();
    // Without a mark of its own the root loaded nothing, and an older mark is not this level's.
    if (marked_) ResManager::removeToLastMark();
    marked_ = false;
    // The level's pictures and files go with this and with the scene around it (after its closing
    // animation): once they are gone the map behind should not keep their pages.
    runtime::setTimeout(RETURN_MEMORY_AFTER_MS, [] { runtime::returnFreeMemory(); });
}

}  // namespace dressup
