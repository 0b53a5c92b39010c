/*
 * Builds the start-up objects in the order they depend on each other: settings, default typeface
 * and tables first, then the native stage, the display host over it, and last the entry that goes
 * on that stage. The destructor releases the entry and the host before the stage itself goes. The
 * static helpers also serve the entry, which calls them again when the font arrives late.
 */
#include "app/GameSession.h"

#include "engine/Fonts.h"
#include "runtime/Files.h"
#include "runtime/NativeApplication.h"
#include "runtime/Settings.h"
#include "system/Locale.h"
#include "system/Log.h"
#include "system/Properties.h"

namespace dressup {

GameSession::GameSession(runtime::Application& app) {
    // Comes first because installRuntimeFont reads a setting that deploy.properties may supply.
    loadDeploySettings();
    installRuntimeFont();
    Locale::loadTables();
    const runtime::ApplicationDescriptor& descriptor = app.nativeApplication().applicationDescriptor();
    native_ = runtime::make<engine::NativeStage>(descriptor.contentWidth, descriptor.contentHeight,
                                                 app.width(), app.height());
    host_ = std::make_unique<engine::DisplayHost>(app, native_);
    entry_ = runtime::make<IOSEntry>(native_->metrics());
    native_->addChild(entry_);
}

GameSession::~GameSession() {
    native_->removeChildren();
    entry_ = nullptr;
    host_.reset();
}

void GameSession::loadDeploySettings() {
    if (!runtime::Files::existsApp(DEPLOY_SETTINGS)) return;
    const Properties settings = Properties::readFile(DEPLOY_SETTINGS, "=");
    for (const auto& [key, value] : settings.fields()) runtime::Settings::put(key, value);
}

void GameSession::installRuntimeFont() {
    const auto fonts = runtime::Files::appDir() / "fonts";
    // Returns inside the first pass, so the order in which the folder is listed decides which font
    // is used.
    for (const auto& name : runtime::Files::list(fonts)) {
        engine::Fonts::setDefaultFont((fonts / name).string(), 0);
        return;
    }
    // A font that arrives after the start is installed by the entry when it comes.
    if (!runtime::Settings::getBool(VaskGameEntry::LATE_FONTS_SETTING, false))
        debug("BOOT: no font in", fonts.string(), "- native text cannot be drawn");
}

bool GameSession::hasAppFont() {
    return !runtime::Files::list(runtime::Files::appDir() / "fonts").empty();
}

}  // namespace dressup
