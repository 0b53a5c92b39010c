/*
 * Builds one runner for the application, adds the command sets to it, then loads and runs the
 * script.
 */
#include "harness/HeadlessRun.h"

#include "harness/DisplayCommands.h"
#include "harness/EffectsDemo.h"
#include "harness/PublishingCommands.h"
#include "harness/ScriptRunner.h"
#include "harness/ShowDemo.h"
#include "runtime/Console.h"

namespace dressup {

int runScript(runtime::Application& app, const std::string& script) {
    ScriptRunner runner(app);
    registerDisplayCommands(runner);
    registerPublishingCommands(runner);
    registerEffectsDemo(runner);
    registerShowDemo(runner);
    std::string error;
    // A script that does not load ends here with 1, before run is reached.
    if (!runner.load(script, error)) {
        runtime::console("SCRIPT: " + script + ":" + error);
        return 1;
    }
    return runner.run();
}

}  // namespace dressup
