// The headless harness's entry: a script over the running program, with every command the harness has
// (the runner's own, display, fault and developer-aid commands, the publishing, effects and show demos).
// UI thread only.
#pragma once

#include <string>

#include "runtime/Application.h"

namespace dressup {

/// Loads the script file and runs it over `app`: 0 when every command passed, 1 with the failing line (or
/// the load error) on the console otherwise.
int runScript(runtime::Application& app, const std::string& script);

}  // namespace dressup
