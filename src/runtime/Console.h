// The developer console: every console line of the program goes through console(). It writes the line to
// standard output, to the --log copy when one is set, and to the console hooks (the headless runner's
// `until log:TEXT` reads them). The system layer's trace2 and debug write through here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace runtime {

/// Writes one console line (a trailing newline is added). Thread-safe.
void console(std::string_view line);

/// Copies every later console line to this file (created or emptied; written through the file layer).
/// An empty path stops copying. Returns false, with a console line, when the file cannot be written.
bool setConsoleCopy(const std::string& path);

using ConsoleHookId = std::uint64_t;
/// Calls hook with every later console line, on the thread that wrote it, while the console's lock is held:
/// a hook must not write to the console itself. Returns a handle (never 0).
ConsoleHookId addConsoleHook(std::function<void(const std::string&)> hook);
void removeConsoleHook(ConsoleHookId id);

/// Whether console lines also go to standard output (on by default; tests may silence it).
void setConsoleEcho(bool on);

}  // namespace runtime
