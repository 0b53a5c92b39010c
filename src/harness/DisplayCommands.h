// The headless runner's commands for the two display layers:
//   shot-engine FILE.png, tree FILE.json, tapname PATH, dragname PATH DX DY MS, taptex NAME [INDEX],
//   dragtex NAME DX DY MS [INDEX], expect PATH visible|hidden|exists|absent, stats FILE.json,
//   and the `until` conditions visible:PATH, exists:PATH, tex:NAME.
// A PATH is "engine:" or "native:" and the dotted names from that layer's stage down; an unnamed object is
// "#INDEX" (its child index) and "**" stands for any run of objects. "tex:NAME" in expect is a visible
// object drawing texture NAME ("NAME*": any texture name starting with NAME).
//
// Also the developer command `engine-demo`: it attaches the display layers to the application (when nothing
// else did) and shows a small scene of its own: a title, a button "okButton" that writes "DEMO: triggered"
// to the console and into the text field "status" when tapped, an atlas picture "demo_star" and a native
// banner "banner" along the bottom. Scripts use it to try the layers without the game.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "harness/ScriptRunner.h"

namespace dressup {

/// Adds the commands and conditions above to a runner.
void registerDisplayCommands(ScriptRunner& runner);

/// What `tree` writes: both display trees as {"engine": NODE, "native": NODE}.
nlohmann::json displayTree();
/// What `stats` writes; realTimeMs counts from `started`.
nlohmann::json displayStats(const runtime::Application& app, std::chrono::steady_clock::time_point started);

/// Adds a section to the `stats` output (resources, file list, ...), filled when the command runs.
void registerStatsSection(const std::string& name, std::function<nlohmann::json()> section);

}  // namespace dressup
