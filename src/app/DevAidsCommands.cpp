/*
 * Gives scripts the photo link and the virtual joypad without needing the application frame. Both
 * commands first fetch the current display host, failing the script if there is none, and then
 * work on its native stage. The joypad also needs its atlas among the embedded assets, so that is
 * loaded from the main module before the controller is made.
 */
#include "app/DevAidsCommands.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "devaids/DebugPhoto.h"
#include "devaids/VirtualCrossController.h"
#include "engine/DisplayHost.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Files.h"
#include "runtime/Zip.h"
#include "system/GameInfo.h"

namespace dressup {
namespace {

// Adds the main module's joypad atlas to the embedded assets when nothing loaded them yet.
void loadJoypadAtlas(ScriptContext& c) {
    // Both the picture and its description must be present; with only one of them the module is
    // read again.
    if (runtime::EmbeddedAssets::has("joypad") && runtime::EmbeddedAssets::has("joypad.xml")) return;
    const auto module = runtime::Files::readApp("main.dmod");
    std::string error;
    auto zip = module.ok() ? runtime::ZipArchive::open(module.bytes, error) : nullptr;
    if (!zip) c.fail("cannot open main.dmod: " + (module.ok() ? error : runtime::describe(module.error)));
    auto entries = zip->readAll(error);
    if (!entries) c.fail("cannot read main.dmod: " + error);
    nlohmann::json manifest;
    // Parsing with exceptions off turns bad JSON into a discarded value, and a missing entry
    // leaves the manifest null. Neither is an object, so the check below reports both.
    for (const auto& e : *entries)
        if (e.name == "manifest.json")
            manifest = nlohmann::json::parse(e.bytes.begin(), e.bytes.end(), nullptr, false);
    if (!manifest.is_object() || !manifest["assets"].is_array()) c.fail("main.dmod has no readable manifest");
    for (const auto& asset : manifest["assets"]) {
        const std::string name = asset.value("name", "");
        if (name != "joypad" && name != "joypad.xml") continue;
        // The manifest maps an asset name to a zip member, so the bytes are found by member but
        // registered under the asset name. A member that is not in the archive adds nothing.
        for (const auto& e : *entries)
            if (e.name == asset.value("member", ""))
                runtime::EmbeddedAssets::add(
                    {name, asset.value("kind", ""), std::make_shared<const runtime::Bytes>(e.bytes)});
    }
}

// The engine layer as the frame photographs it; the window's last frame while no engine runs yet.
engine::Ref<engine::BitmapData> screenshot() {
    engine::DisplayHost* now = engine::DisplayHost::current();
    // With an engine running, its layer is drawn afresh; the frame read back below would contain
    // the native layer too.
    if (now && now->engine()) return now->engine()->drawToBitmapData();
    runtime::Application* app = runtime::Application::instance();
    std::vector<std::uint32_t> pixels;
    if (!app || !app->readFrame(pixels) || pixels.empty()) return nullptr;
    auto shot = runtime::make<engine::BitmapData>(app->width(), app->height(), false);
    shot->mutablePixels() = std::move(pixels);
    return shot;
}

engine::DisplayHost& host(ScriptContext& c) {
    engine::DisplayHost* h = engine::DisplayHost::current();
    // This has to leave the function, as the next line dereferences the pointer.
    if (!h) c.fail("the display layers are not attached (engine-demo first)");
    return *h;
}

}  // namespace

void registerDevAidsCommands(ScriptRunner& runner) {
    // Shared ownership lets the command's callable be copied while the hooks stay single. They
    // live as long as the command, and running it again replaces them.
    auto hooks = std::make_shared<std::unique_ptr<DebugPhotoHooks>>();
    runner.registerCommand("photo-hooks", [hooks](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 0, 0, "photo-hooks");
        engine::DisplayHost& h = host(c);
        // Follows the same rule as the AppFrameBase constructor, and comes before
        // debugPhotoEnabled is asked.
        GameInfo::isDebug = runtime::Files::existsApp("ip.txt");
        if (!debugPhotoEnabled()) {
            runtime::console("PHOTO LINK: not in debug mode (no ip.txt, or iOS)");
            return;
        }
        *hooks = std::make_unique<DebugPhotoHooks>(h.nativeStage(), [] { return screenshot(); });
    });

    runner.registerCommand("joypad", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 0, 1, "joypad [STYLE]");
        engine::DisplayHost& h = host(c);
        loadJoypadAtlas(c);
        auto joypad = runtime::make<VirtualCrossController>();
        VirtualCrossController::setupStyle(a.empty() ? VirtualCrossController::ARROW : a[0]);
        h.nativeStage().addChild(joypad);
        VirtualCrossController::enable();
        c.step();
    });
}

}  // namespace dressup
