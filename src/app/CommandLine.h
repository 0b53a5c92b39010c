// The program's command line: every option of the game (--app-dir, --storage-dir, --screen WxH,
// --lang, --os, --version-string, --manufacturer, --cameras N, --headless, --script FILE, --seed N, --log
// FILE,
// --level GUID, --outfit CODE, --save-dir DIR, --set KEY=VALUE ...) read into a runtime::Config.
#pragma once

#include <optional>

#include "runtime/Config.h"

namespace dressup {

/// Parses the arguments into `config`. Returns nullopt when the program should go on, or the exit code
/// when it should stop at once (0 after --help, non-zero for a bad command line, with the message printed).
std::optional<int> parseCommandLine(int argc, const char* const* argv, runtime::Config& config);

}  // namespace dressup
