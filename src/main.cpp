// Entry point of the game program: the command line, the runtime's start-up, the game's entry object, then
// the frame loop or the headless script over the running game. `--set app.entry=none` starts the runtime
// without the game (the display layers' own developer scene uses that).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "harness/HeadlessRun.h"
#include "runtime/Application.h"
#include "runtime/Config.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/NativeApplication.h"
#include "runtime/PlatformHost.h"
#include "runtime/Settings.h"
#include "runtime/backends/Platform.h"
#include "system/Locale.h"

namespace fs = std::filesystem;

namespace {

// The application folder beside the program, wherever it lies: app/ next to it (a copied folder), ../app (a
// build tree's bin/ and app/) or the installed data folder (DRESSUP_INSTALLED_APP_DIR, relative to bin/).
fs::path defaultAppDir() {
    return runtime::Files::findAppDir({"app", "../app", DRESSUP_INSTALLED_APP_DIR});
}

}  // namespace

int main(int argc, char** argv) {
    runtime::Config& config = runtime::config();
    if (auto exitCode = dressup::parseCommandLine(argc, argv, config)) return *exitCode;
    runtime::applyConfig(config, defaultAppDir().string());

    try {
        runtime::ApplicationOptions options;
        options.headless = config.headless;
        options.networkHoldsTime = config.headless;
        options.width = config.screenWidth;
        options.height = config.screenHeight;
        options.maxWidth = config.maxScreenWidth;
        options.maxHeight = config.maxScreenHeight;
        auto application = std::make_unique<runtime::Application>(options);
        runtime::Application& app = *application;
        // A window runs on the device's back ends (the sound card); a headless run on the silent ones.
        runtime::startPlatform(config.headless);
        const runtime::ApplicationDescriptor& descriptor = app.nativeApplication().applicationDescriptor();
        if (config.storageDir.empty())
            runtime::Files::setStorageDir(runtime::Files::defaultStorageDir(descriptor.id));
        if (config.saveDir.empty()) config.saveDir = (runtime::Files::storageDir() / "saved").string();

        std::unique_ptr<dressup::GameSession> game;
        if (runtime::Settings::get("app.entry", "") != "none")
            game = std::make_unique<dressup::GameSession>(app);
        // The session has chosen the language; the descriptor names the game in Chinese.
        app.setTitle(dressup::i18n(descriptor.name));
        runtime::host::attach(app);
        const int code =
            config.script.empty() ? runtime::host::runLoop(app) : dressup::runScript(app, config.script);
        if (config.script.empty() && runtime::host::loopOutlivesCaller()) {
            // The page's frames go on after this returns: the game and the application live as long as it.
            (void)game.release();
            (void)application.release();
        }
        return code;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
