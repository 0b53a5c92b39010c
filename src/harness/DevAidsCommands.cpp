/*
 * Registers the "joypad" script command, which puts a virtual joypad on the native stage. The
 * command checks for a display host, makes sure the joypad's picture and its XML are among the
 * embedded assets, then creates, styles and enables the controller. Problems along the way are
 * reported through the script context's fail().
 */
#include "harness/DevAidsCommands.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "devaids/VirtualCrossController.h"
#include "engine/DisplayHost.h"
#include "runtime/EmbeddedAssets.h"
#include "runtime/Files.h"
#include "runtime/Zip.h"

namespace dressup {
namespace {

// Adds the main module's joypad atlas to the embedded assets when nothing loaded them yet.
void loadJoypadAtlas(ScriptContext& c) {
    if (runtime::EmbeddedAssets::has("joypad") && runtime::EmbeddedAssets::has("joypad.xml")) return;
    const auto module = runtime::Files::readApp("main.dmod");
    std::string error;
    auto zip = module.ok() ? runtime::ZipArchive::open(module.bytes, error) : nullptr;
    // The code below uses zip without another test, so it relies on fail() not returning; host()
    // does the same.
    if (!zip) c.fail("cannot open main.dmod: " + (module.ok() ? error : runtime::describe(module.error)));
    auto entries = zip->readAll(error);
    if (!entries) c.fail("cannot read main.dmod: " + error);
    nlohmann::json manifest;
    for (const auto& e : *entries)
        if (e.name == "manifest.json")
            manifest = nlohmann::json::parse(e.bytes.begin(), e.bytes.end(), nullptr, false);
    // Parsing runs without exceptions, so broken JSON gives a discarded value; that and a missing
    // manifest both fail the object test.
    if (!manifest.is_object() || !manifest["assets"].is_array()) c.fail("main.dmod has no readable manifest");
    for (const auto& asset : manifest["assets"]) {
        // The manifest maps an asset's name to the archive member holding its bytes, which are
        // copied because the entries die with this function.
        const std::string name = asset.value("name", "");
        if (name != "joypad" && name != "joypad.xml") continue;
        for (const auto& e : *entries)
            if (e.name == asset.value("member", ""))
                runtime::EmbeddedAssets::add(
                    {name, asset.value("kind", ""), std::make_shared<const runtime::Bytes>(e.bytes)});
    }
}

engine::DisplayHost& host(ScriptContext& c) {
    engine::DisplayHost* h = engine::DisplayHost::current();
    if (!h) c.fail("the display layers are not attached (engine-demo first)");
    return *h;
}

}  // namespace

void registerDevAidsCommands(ScriptRunner& runner) {
    runner.registerCommand("joypad", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 0, 1, "joypad [STYLE]");
        // Done first, so that without a display the command fails before the module file is read.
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
