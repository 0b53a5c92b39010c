/*
 * Reads a script into checked lines, then plays them in order against the running application and
 * turns the outcome into an exit status. A command works through a ScriptContext, where injected
 * input takes effect and time passes as frames are stepped. It fails by throwing, which run()
 * catches to name the line on the console and stop. Console lines and "gameReady" notifications
 * are collected from construction on, and the `until` conditions use them up as they match.
 */
#include "harness/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "runtime/Clock.h"
#include "runtime/Files.h"
#include "runtime/ImageCodec.h"
#include "runtime/NativeApplication.h"
#include "runtime/Notifications.h"
#include "runtime/NumberChars.h"

namespace dressup {

namespace {

using Type = runtime::InputEvent::Type;

std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The whole string must be used up, so "12ms" is no number; infinity and NaN are refused too.
// `until` relies on this to tell a time-out from an ordinary last word.
std::optional<double> parseNumber(const std::string& s) {
    double value = 0;
    auto [end, ec] = runtime::fromChars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

// --- ScriptContext -------------------------------------------------------------------------------------

runtime::Application& ScriptContext::application() const {
    return runner_.app_;
}

const ScriptLine& ScriptContext::line() const {
    return runner_.currentLine();
}

// Text given straight to parse() leaves the script name at "script", which has no folder, so
// relative paths then start at the working directory.
std::filesystem::path ScriptContext::besideScript(const std::string& path) const {
    const std::filesystem::path given(path);
    if (given.is_absolute()) return given;
    return std::filesystem::absolute(runner_.scriptName()).parent_path() / given;
}

void ScriptContext::step() {
    runner_.app_.step();
}

void ScriptContext::frames(int n) {
    for (int i = 0; i < n && !runner_.app_.quitRequested(); ++i) step();
}

// The end is fixed on entry and frames are whole, so a wait rounds up: 20 ms takes 2 headless
// frames of about 16.7 ms, and 0 ms takes none.
void ScriptContext::runFor(double ms) {
    double end = runtime::getTimer() + ms;
    // The tolerance keeps float rounding from adding a frame: "wait 100" is exactly 6 headless frames.
    while (runtime::getTimer() < end - 1e-6 && !runner_.app_.quitRequested()) step();
}

// The condition is tested before the time, so one that comes true in the very frame that reaches
// the limit still counts, and a time-out of 0 tests it once.
bool ScriptContext::runUntil(const std::function<bool()>& condition, double timeoutMs) {
    double start = runtime::getTimer();
    for (;;) {
        if (condition()) return true;
        if (runner_.app_.quitRequested() || runtime::getTimer() - start >= timeoutMs - 1e-6) return false;
        step();
    }
}

void ScriptContext::pointer(Type type, float x, float y, int id) {
    runner_.app_.injectPointer(type, x, y, id);
    step();
}

void ScriptContext::tap(float x, float y, int id) {
    pointer(Type::PointerDown, x, y, id);
    pointer(Type::PointerUp, x, y, id);
}

// The moves are spread evenly, one a frame: 100 ms gives 6, and with the down and up frames the
// drag takes 8. At least one move is made, so 0 ms jumps straight to the end point.
void ScriptContext::drag(float x1, float y1, float x2, float y2, double ms, int id) {
    int moves = std::max(1, static_cast<int>(std::lround(ms / runtime::Application::FRAME_MS)));
    pointer(Type::PointerDown, x1, y1, id);
    for (int i = 1; i <= moves; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(moves);
        pointer(Type::PointerMove, x1 + (x2 - x1) * t, y1 + (y2 - y1) * t, id);
    }
    pointer(Type::PointerUp, x2, y2, id);
}

void ScriptContext::fail(const std::string& message) const {
    throw ScriptFailure(message);
}

void ScriptContext::expectArgs(const std::vector<std::string>& args, std::size_t min, std::size_t max,
                               const char* usage) const {
    if (args.size() < min || args.size() > max) fail(std::string("usage: ") + usage);
}

double ScriptContext::number(const std::string& arg, const char* what) const {
    auto value = parseNumber(arg);
    if (!value) fail(std::string(what) + " must be a number, not \"" + arg + "\"");
    return *value;
}

// The 2e9 limit lies inside the range of a 32-bit int, so the cast can't overflow. "3.0" passes as
// 3, while "2.5" and "2147483647" are refused.
int ScriptContext::integer(const std::string& arg, const char* what) const {
    double value = number(arg, what);
    if (value != std::floor(value) || std::fabs(value) > 2e9)
        fail(std::string(what) + " must be a whole number, not \"" + arg + "\"");
    return static_cast<int>(value);
}

// --- ScriptRunner --------------------------------------------------------------------------------------

ScriptRunner::ScriptRunner(runtime::Application& application) : app_(application) {
    // Appends under the lock that consoleLines() and `until log:` take to read log_. The hook
    // captures this runner, which is why the destructor removes it before the members go.
    consoleHook_ = runtime::addConsoleHook([this](const std::string& line) {
        std::lock_guard lock(logMutex_);
        log_.push_back(line);
    });
    gameReadyListener_ = runtime::listenScoped(runtime::nativeNotifications(), runtime::GAME_READY,
                                               [this](runtime::Event&) { ++gameReadySeen_; });
    registerBuiltins();
}

ScriptRunner::~ScriptRunner() {
    runtime::removeConsoleHook(consoleHook_);
}

// Has to happen before load() or parse(), which refuse a command word that is not in the table
// yet. Conditions are looked up only when an `until` line runs.
void ScriptRunner::registerCommand(const std::string& name, ScriptCommand command) {
    commands_[name] = std::move(command);
}

void ScriptRunner::registerCondition(const std::string& name, ScriptCondition condition) {
    conditions_[name] = std::move(condition);
}

std::vector<std::string> ScriptRunner::consoleLines() const {
    std::lock_guard lock(logMutex_);
    return log_;
}

bool ScriptRunner::load(const std::filesystem::path& file, std::string& error) {
    runtime::ReadResult content = runtime::Files::read(file);
    scriptName_ = file.string();
    if (!content.ok()) {
        error = "cannot read " + file.string() + ": " + runtime::describe(content.error);
        return false;
    }
    return parse(content.text(), error);
}

// Blank and comment lines are counted but not kept, so reported numbers match the file. "echo a b"
// gives the command "echo", the args "a" and "b", and the rest "a b". A "#" further along a line
// is ordinary text.
bool ScriptRunner::parse(const std::string& text, std::string& error) {
    lines_.clear();
    std::istringstream in(text);
    int number = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++number;
        std::string line = trim(raw);
        if (line.empty() || line[0] == '#') continue;
        ScriptLine l;
        l.number = number;
        l.text = line;
        std::vector<std::string> w = words(line);
        l.command = w[0];
        l.args.assign(w.begin() + 1, w.end());
        l.rest = trim(line.substr(l.command.size()));
        // Checking the words here stops a misspelt command on the last line before the first one
        // has run. Argument counts and values are checked only when the command runs.
        if (!hasCommand(l.command)) {
            error = std::to_string(number) + ": unknown command \"" + l.command + "\"";
            lines_.clear();
            return false;
        }
        lines_.push_back(std::move(l));
    }
    return true;
}

int ScriptRunner::run() {
    ScriptContext context(*this);
    for (const ScriptLine& line : lines_) {
        // An exit during one command is noticed here, before the next, so a script that expected
        // to go on fails instead of running against a stopped application.
        if (app_.quitRequested()) {
            std::string message = scriptName_ + ":" + std::to_string(line.number) + ": " + line.text +
                                  "\n  not run: the application exited with code " +
                                  std::to_string(app_.exitCode()) + " before this line";
            runtime::console("SCRIPT: " + message);
            return 1;
        }
        // Points into lines_, so a command must not load or parse another script on this runner
        // while it runs. Outside a command the pointer is null and currentLine() must not be
        // called.
        current_ = &line;
        try {
            commands_.at(line.command)(context, line.args);
        } catch (const std::exception& e) {
            std::string message = scriptName_ + ":" + std::to_string(line.number) + ": " + line.text +
                                  "\n  failed: " + e.what();
            runtime::console("SCRIPT: " + message);
            current_ = nullptr;
            return 1;
        }
        current_ = nullptr;
        // Leaves before the exit check above, which would otherwise count the lines after `quit`
        // as a failure.
        if (line.command == "quit") break;
    }
    runtime::console("SCRIPT: passed (" + std::to_string(lines_.size()) + " commands, " +
                     std::to_string(app_.frameCount()) + " frames)");
    return 0;
}

void ScriptRunner::registerBuiltins() {
    registerCommand("wait", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 1, "wait MS");
        double ms = c.number(a[0], "MS");
        if (ms < 0) c.fail("MS must not be negative");
        c.runFor(ms);
    });
    registerCommand("frames", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 1, "frames N");
        int n = c.integer(a[0], "N");
        if (n < 0) c.fail("N must not be negative");
        c.frames(n);
    });
    registerCommand("until", [this](ScriptContext& c, const std::vector<std::string>& a) {
        if (a.empty()) c.fail("usage: until WHAT [TIMEOUT_MS]");
        // The last word is a time-out when it is a number and something comes before it.
        std::string what = c.line().rest;
        double timeout = DEFAULT_TIMEOUT_MS;
        // With "log:level 3 loaded 5000" the limit is 5000 and the text "level 3 loaded". Text
        // that itself ends in a number needs a time-out after it: "log:score 10" alone waits 10 ms
        // for "score".
        if (a.size() > 1) {
            if (auto t = parseNumber(a.back())) {
                timeout = *t;
                what = trim(what.substr(0, what.rfind(a.back())));
            }
        }
        // Only the first colon splits, so "log:a:b" looks for "a:b".
        std::size_t colon = what.find(':');
        std::string name = what.substr(0, colon);
        std::string argument = colon == std::string::npos ? std::string() : what.substr(colon + 1);
        auto it = conditions_.find(name);
        if (it == conditions_.end()) c.fail("unknown condition \"" + name + "\"");
        ScriptCondition& condition = it->second;
        if (!c.runUntil([&] { return condition(c, argument); }, timeout)) {
            if (app_.quitRequested())
                c.fail(what + ": the application exited with code " + std::to_string(app_.exitCode()));
            std::ostringstream ms;
            ms << timeout;
            c.fail(what + " did not happen within " + ms.str() + " ms");
        }
    });
    registerCondition("gameReady", [this](ScriptContext& c, const std::string& argument) {
        if (!argument.empty()) c.fail("gameReady takes no argument");
        // One wait uses up every notification seen so far: with 2 seen and none used it holds
        // once, and the next `until gameReady` needs a third.
        if (gameReadySeen_ <= gameReadyUsed_) return false;
        gameReadyUsed_ = gameReadySeen_;
        return true;
    });
    registerCondition("log", [this](ScriptContext& c, const std::string& text) {
        if (text.empty()) c.fail("usage: until log:TEXT [TIMEOUT_MS]");
        std::lock_guard lock(logMutex_);
        // A hit at index 4 puts the cursor at 5, so the next wait can't match that line or an
        // earlier one. Without a hit the cursor stays, and the next check covers the same lines
        // plus any new ones.
        for (std::size_t i = logCursor_; i < log_.size(); ++i) {
            if (log_[i].find(text) != std::string::npos) {
                logCursor_ = i + 1;
                return true;
            }
        }
        return false;
    });

    // Makes the three raw commands, which differ in event type and usage text. A pointer put down
    // stays down until its own `up`, so scripts can overlap several by giving each its own ID.
    auto pointerCommand = [](Type type, const char* usage) {
        return [type, usage](ScriptContext& c, const std::vector<std::string>& a) {
            c.expectArgs(a, 2, 3, usage);
            int id = a.size() > 2 ? c.integer(a[2], "ID") : 0;
            if (id < 0) c.fail("ID must not be negative");
            c.pointer(type, static_cast<float>(c.number(a[0], "X")), static_cast<float>(c.number(a[1], "Y")),
                      id);
        };
    };
    registerCommand("down", pointerCommand(Type::PointerDown, "down X Y [ID]"));
    registerCommand("move", pointerCommand(Type::PointerMove, "move X Y [ID]"));
    registerCommand("up", pointerCommand(Type::PointerUp, "up X Y [ID]"));
    registerCommand("tap", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 2, 2, "tap X Y");
        c.tap(static_cast<float>(c.number(a[0], "X")), static_cast<float>(c.number(a[1], "Y")));
    });
    registerCommand("drag", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 5, 5, "drag X1 Y1 X2 Y2 MS");
        double ms = c.number(a[4], "MS");
        if (ms < 0) c.fail("MS must not be negative");
        c.drag(static_cast<float>(c.number(a[0], "X1")), static_cast<float>(c.number(a[1], "Y1")),
               static_cast<float>(c.number(a[2], "X2")), static_cast<float>(c.number(a[3], "Y2")), ms);
    });
    registerCommand("key", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 1, "key CODE");
        int code = c.integer(a[0], "CODE");
        c.application().injectKey(code, true);
        c.step();
        c.application().injectKey(code, false);
        c.step();
    });
    registerCommand("back", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 0, 0, "back");
        c.application().injectBack();
        c.step();
    });
    registerCommand("activate", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 0, 0, "activate");
        c.application().injectActive(true);
        c.step();
    });
    registerCommand("deactivate", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 0, 0, "deactivate");
        c.application().injectActive(false);
        c.step();
    });
    registerCommand("shot", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 1, "shot FILE.png");
        runtime::Application& app = c.application();
        std::vector<std::uint32_t> pixels;
        int width = app.width(), height = app.height();
        // When the last frame can't be read back, the next one is captured instead, at its own
        // size. The callback fills these locals during c.step(); if it doesn't run, pixels stays
        // empty and the command fails.
        if (!app.readFrame(pixels)) {
            app.captureNextFrame([&](const std::vector<std::uint32_t>& p, int w, int h) {
                pixels = p;
                width = w;
                height = h;
            });
            c.step();
        }
        if (pixels.empty()) c.fail("the frame could not be read back");
        std::vector<std::uint8_t> png = runtime::encodePng(pixels.data(), width, height, false);
        if (png.empty()) c.fail("the frame could not be encoded as PNG");
        // A relative name goes by the working directory here, not by the script's folder as
        // besideScript() would have it.
        runtime::FileError error = runtime::Files::write(std::filesystem::absolute(a[0]), png);
        if (error != runtime::FileError::None)
            c.fail("cannot write " + a[0] + ": " + runtime::describe(error));
    });
    registerCommand(
        "echo", [](ScriptContext& c, const std::vector<std::string>&) { runtime::console(c.line().rest); });
    registerCommand("quit", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 0, 0, "quit");
        c.application().nativeApplication().exit(0);
    });
}

}  // namespace dressup
