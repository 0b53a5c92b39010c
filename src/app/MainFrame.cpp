/*
 * Prepares what the engine root relies on, then lets the base frame start with an App as root.
 * Resource types are mapped ahead of the base constructor; the default font is taken from the
 * already loaded main module afterwards.
 */
#include "app/MainFrame.h"

#include <filesystem>

#include "app/PreloadGameEntry.h"
#include "dressup/controls/GuiSounds.h"
#include "engine/Fonts.h"
#include "resources/BundleRes.h"
#include "resources/ImageRes.h"
#include "resources/LibRes.h"
#include "resources/ResManager.h"
#include "runtime/Files.h"
#include "scenes/App.h"
#include "skin/SoundManager.h"
#include "system/GameInfo.h"
#include "system/Log.h"
#include "system/TTFFont.h"

namespace dressup {

bool MainFrame::prepareType() {
    // A run makes one frame, so "before the first instance" is "before this one"; repeating it per
    // instance keeps frames made by tests after a reset of the resource manager the same as the first.
    for (const char* ext : {"png", "jpg", "jpeg", "atf", "webp"})
        ResManager::mapResource(ext, resType<ImageRes>());
    for (const char* ext : {"zip", "qdr"}) ResManager::mapResource(ext, resType<BundleRes>());
    GameInfo::joyPadEnabled = "0";
    return true;
}

engine::Engine::RootFactory MainFrame::rootType() {
    return [] { return Ref<engine::DisplayObject>(runtime::make<App>()); };
}

void MainFrame::prepareRoot() {
    App::prepare();
}

// The comma operator runs prepareType before the base constructor, so the mappings exist by the
// time the base sets itself up. An unset noBorderPort becomes an empty rectangle.
MainFrame::MainFrame() : AppFrameGpu((prepareType(), rootType()), Screen::noBorderPort.value_or(Rect{})) {
    multitouch_ = true;
    installDefaultFont();
    SoundManager::initialize();
}

void MainFrame::installDefaultFont() {
    auto* module = dynamic_cast<LibRes*>(ResManager::getRes(PreloadGameEntry::MAIN_MODULE).get());
    // The pointer form of any_cast gives null for content of another type instead of throwing, so
    // a missing module, a wrong type and an empty font name share one exit.
    const auto* content = module ? std::any_cast<LibraryModule>(&module->content) : nullptr;
    if (!content || content->font.empty()) {
        debug("FRAME: the main module names no font; text keeps the runtime's default typeface");
        return;
    }
    FontDescription font;
    font.fileName = content->font;
    // The font name is the file name without folder and extension: "fonts/title.ttf" gives
    // "title".
    font.fontName = std::filesystem::path(content->font).stem().string();
    auto path = runtime::Files::appPath(font.fileName);
    if (!path) {
        debug("FRAME: the main module's font is outside the application folder:", font.fileName);
        return;
    }
    engine::Fonts::registerFont(font.fontName, path->string(), font.faceIndex);
    engine::Fonts::setDefaultFont(path->string(), font.faceIndex);
    // Set only after the path has been accepted, so a rejected font leaves the previous default in
    // place.
    TTFFont::defaultFont = font;
}

void MainFrame::initializeSound() {
    SoundManager::initialize();
    SoundManager::registSoundAlias(SHUTTER_ALIAS, SoundSpec(SoundType{SHUTTER_SOUND}));
    GuiSounds::mapControls();
}

}  // namespace dressup
