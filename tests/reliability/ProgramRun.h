// Runs the real program headless as a separate process, the way a player's device would start it: with its
// own storage folder, a script, optional extra options, and optionally a kill at a given moment. Gives back
// how it ended and everything it printed.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace reliability {

namespace fs = std::filesystem;

struct ProgramResult {
    int status = -1;  ///< exit status, or -1 when ended by a signal
    int signal = 0;   ///< the signal that ended it, or 0
    bool timedOut = false;
    std::string output;  ///< standard output and error together

    /// Whether a sanitizer or the C++ runtime reported a fault.
    bool faultReported() const {
        for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                                 "runtime error:", "terminate called", "Segmentation fault"})
            if (output.find(mark) != std::string::npos) return true;
        return false;
    }
    bool has(const std::string& text) const { return output.find(text) != std::string::npos; }
};

inline fs::path programPath() {
    return fs::path(DRESSUP_BINARY_DIR) / "bin" / "dressup";
}
inline bool programBuilt() {
    return fs::exists(programPath()) && fs::exists(fs::path(DRESSUP_APP_DIR) / "main.dmod");
}

inline std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// Runs `dressup --headless ARGS...` with output to `work/NAME.out`. With killAfterMs >= 0 the process gets
/// SIGKILL after that much real time (if still running); otherwise it is killed after timeoutMs and marked
/// timed out.
inline ProgramResult runProgram(const fs::path& work, const std::string& name, std::vector<std::string> args,
                                int killAfterMs = -1, int timeoutMs = 240000) {
    fs::create_directories(work);
    const fs::path out = work / (name + ".out");
    args.insert(args.begin(), {programPath().string(), "--headless"});
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen(out.c_str(), "w", stdout);
        ::dup2(::fileno(stdout), 2);
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ProgramResult result;
    const auto start = std::chrono::steady_clock::now();
    const int limit = killAfterMs >= 0 ? killAfterMs : timeoutMs;
    int wstatus = 0;
    for (;;) {
        if (::waitpid(pid, &wstatus, WNOHANG) == pid) break;
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (elapsed.count() >= limit) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &wstatus, 0);
            result.timedOut = killAfterMs < 0;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
    result.output = readText(out);
    return result;
}

/// Writes a script file and gives its path.
inline fs::path writeScript(const fs::path& work, const std::string& name, const std::string& text) {
    fs::create_directories(work);
    const fs::path path = work / name;
    std::ofstream(path) << text;
    return path;
}

/// The standard options of a run over an application folder with a storage folder.
inline std::vector<std::string> runOptions(const fs::path& app, const fs::path& storage,
                                           const fs::path& script) {
    return {"--app-dir", app.string(), "--storage-dir", storage.string(), "--script", script.string()};
}

/// The title reached and answering: the preload screen gone, Play shown and tapped, the world map asked for.
inline const char* TITLE_SCRIPT =
    "until gameReady 30000\n"
    "expect engine:app.index.index_play visible\n"
    "tapname engine:app.index.index_play\n"
    "wait 2000\n"
    "quit\n";

}  // namespace reliability
