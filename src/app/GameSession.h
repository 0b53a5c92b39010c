// The start of the game as the runtime performs it: the deployment settings from deploy.properties, the
// runtime's default typeface for native text, the translation tables with the language they are shown in,
// the two display layers attached to the application, and the entry object constructed and put on the
// native stage, where it boots the game. The session holds the
// entry for the whole run (it stays referenced after the frame takes it off the stage). UI thread only.
#pragma once

#include <memory>

#include "app/IOSEntry.h"
#include "engine/DisplayHost.h"
#include "runtime/Application.h"

namespace dressup {

class GameSession {
public:
    /// The deployment settings file of the application folder.
    static constexpr const char* DEPLOY_SETTINGS = "deploy.properties";

    explicit GameSession(runtime::Application& app);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    IOSEntry& entry() const { return *entry_; }
    engine::NativeStage& nativeStage() const { return *native_; }

    /// Puts every key of deploy.properties into the runtime's settings (--set overrides keep priority).
    static void loadDeploySettings();
    /// Makes the first font file of the application folder's fonts/ the default typeface of text fields.
    static void installRuntimeFont();
    /// Whether the application folder's fonts/ holds a font file.
    static bool hasAppFont();

private:
    Ref<engine::NativeStage> native_;
    std::unique_ptr<engine::DisplayHost> host_;
    Ref<IOSEntry> entry_;
};

}  // namespace dressup
