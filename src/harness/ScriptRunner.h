// The headless runner: plays a script of commands, one a line ("#" starts a comment line), against the
// running application, stepping its frames, and gives the run's exit status: 0 when every command passed,
// 1 with the failing line printed to the console otherwise. Commands and `until` conditions live in tables
// that the layers above the runtime extend (the display engine adds shot-engine, tree, tapname, expect, until
// visible:, ...).
//
// Built in: wait MS | frames N | until WHAT [TIMEOUT_MS] with WHAT gameReady or log:TEXT | down/move/up X Y
// [ID] | tap X Y | drag X1 Y1 X2 Y2 MS | key CODE | back | activate | deactivate | shot FILE.png (the window,
// both layers, as last drawn) | echo TEXT (a console line) | quit.
// "gameReady" is counted on runtime::nativeNotifications(), where the native stage re-dispatches it.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/Application.h"
#include "runtime/Console.h"
#include "runtime/EventDispatcher.h"

namespace dressup {

/// Thrown (through ScriptContext::fail) to fail the running command.
class ScriptFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// One command line of a script: its number (from 1), text, command word and the words after it.
struct ScriptLine {
    int number = 0;
    std::string text;
    std::string command;
    std::vector<std::string> args;
    std::string rest;  ///< everything after the command word, trimmed (for arguments with spaces)
};

class ScriptRunner;

/// What a command gets to work with: the application, frame stepping, input injection, failing.
class ScriptContext {
public:
    explicit ScriptContext(ScriptRunner& runner) : runner_(runner) {}

    runtime::Application& application() const;
    const ScriptLine& line() const;
    /// A path a command was given, relative to the script file's folder unless absolute.
    std::filesystem::path besideScript(const std::string& path) const;

    /// Runs one frame / n frames / frames until `ms` of (virtual) time have passed.
    void step();
    void frames(int n);
    void runFor(double ms);
    /// Runs frames until `condition` holds (checked before each frame, so no frame runs when it already
    /// holds); false when `timeoutMs` passed first or the application exited.
    bool runUntil(const std::function<bool()>& condition, double timeoutMs);

    /// Injects raw pointer input (window pixels; id 0 is the mouse) and runs one frame to dispatch it.
    void pointer(runtime::InputEvent::Type type, float x, float y, int id = 0);
    /// Down, one frame, up (and the frame that dispatches it).
    void tap(float x, float y, int id = 0);
    /// Down, a move every frame over `ms`, up at the end point.
    void drag(float x1, float y1, float x2, float y2, double ms, int id = 0);

    /// Fails the command with this message.
    [[noreturn]] void fail(const std::string& message) const;
    /// Fails with "usage: USAGE" unless the argument count is within [min, max].
    void expectArgs(const std::vector<std::string>& args, std::size_t min, std::size_t max,
                    const char* usage) const;
    /// The argument read as a number / a whole number; fails naming `what` otherwise.
    double number(const std::string& arg, const char* what) const;
    int integer(const std::string& arg, const char* what) const;

private:
    ScriptRunner& runner_;
};

/// A command: its arguments are the words after the command word (line().rest has them unsplit).
using ScriptCommand = std::function<void(ScriptContext&, const std::vector<std::string>& args)>;
/// An `until` condition NAME or NAME:ARGUMENT; returns whether it holds now.
using ScriptCondition = std::function<bool(ScriptContext&, const std::string& argument)>;

class ScriptRunner {
public:
    static constexpr double DEFAULT_TIMEOUT_MS = 10000;

    /// Registers the built-in commands and starts listening for console lines and "gameReady", so that
    /// what happens before the script starts counts too.
    explicit ScriptRunner(runtime::Application& application);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    /// Adds a command, replacing one of the same name.
    void registerCommand(const std::string& name, ScriptCommand command);
    /// Adds an `until` condition, replacing one of the same name.
    void registerCondition(const std::string& name, ScriptCondition condition);
    bool hasCommand(const std::string& name) const { return commands_.count(name) != 0; }

    /// Reads a script file / text. Returns false with `error` ("LINE: message") for an unreadable file or
    /// an unknown command, before anything runs.
    bool load(const std::filesystem::path& file, std::string& error);
    bool parse(const std::string& text, std::string& error);

    /// Runs the loaded script; returns the exit status (0: every command passed; 1: one failed, and the
    /// failing line and reason were written to the console).
    int run();

    /// Console lines written since the runner was created (UI thread).
    std::vector<std::string> consoleLines() const;
    /// "gameReady" notifications seen so far.
    int gameReadyCount() const { return gameReadySeen_; }

    runtime::Application& application() const { return app_; }
    const ScriptLine& currentLine() const { return *current_; }
    const std::string& scriptName() const { return scriptName_; }

private:
    friend class ScriptContext;
    void registerBuiltins();

    runtime::Application& app_;
    std::map<std::string, ScriptCommand> commands_;
    std::map<std::string, ScriptCondition> conditions_;
    std::vector<ScriptLine> lines_;
    const ScriptLine* current_ = nullptr;
    std::string scriptName_ = "script";

    mutable std::mutex logMutex_;
    std::vector<std::string> log_;
    std::size_t logCursor_ = 0;  // `until log:` looks at lines from here on
    runtime::ConsoleHookId consoleHook_ = 0;

    int gameReadySeen_ = 0;
    int gameReadyUsed_ = 0;  // the count at the last `until gameReady` that held
    runtime::ScopedListener gameReadyListener_;
};

}  // namespace dressup
