// What the benchmark programs share: timing, a value measured in alternation with its floor (so that a
// busy machine slows both alike), ranges over the rounds, the comparison line, resident memory and runs of
// this program in a new process (for cold measurements).
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "runtime/Files.h"

namespace benchsupport {

/// Points the file layer at the benchmarks' application folder: $DRESSUP_BENCH_APP_DIR, else the build's
/// own.
inline void useBenchAppDir() {
    const char* dir = std::getenv("DRESSUP_BENCH_APP_DIR");
    runtime::Files::setAppDir(dir && *dir ? std::filesystem::path(dir)
                                          : std::filesystem::path(DRESSUP_APP_DIR));
}

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double timeMs(const std::function<void()>& fn) {
    const auto start = Clock::now();
    fn();
    return msSince(start);
}

struct Range {
    double median = 0, min = 0, max = 0;
};

inline Range rangeOf(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

/// The times of a value and its floor, one of each per round.
struct Interleaved {
    std::vector<double> value, floor;
    /// Each round's value / floor.
    std::vector<double> ratios() const {
        std::vector<double> r;
        for (std::size_t i = 0; i < value.size() && i < floor.size(); ++i)
            if (floor[i] > 0) r.push_back(value[i] / floor[i]);
        return r;
    }
};

/// Runs `value` and `floor` alternately for `rounds` rounds, the floor first in even rounds and the value
/// first in odd ones, so that neither always runs on caches the other warmed. Each callback returns its ms.
inline Interleaved interleave(int rounds, const std::function<double()>& value,
                              const std::function<double()>& floor) {
    Interleaved out;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            out.floor.push_back(floor());
            out.value.push_back(value());
        } else {
            out.value.push_back(value());
            out.floor.push_back(floor());
        }
    }
    return out;
}

/// "bench NAME value=V floor=F ratio=R goal=G" (medians; the ratio is the median of the rounds' ratios),
/// then the ranges over the rounds. A goal of 0 prints "none".
inline void printComparison(const std::string& name, const Interleaved& runs, double goal) {
    const Range v = rangeOf(runs.value), f = rangeOf(runs.floor), r = rangeOf(runs.ratios());
    char goalText[32] = "none";
    if (goal > 0) std::snprintf(goalText, sizeof goalText, "%.2f", goal);
    std::printf("bench %s value=%.3f floor=%.3f ratio=%.3f goal=%s\n", name.c_str(), v.median, f.median,
                r.median, goalText);
    std::printf("  %s: %zu interleaved rounds; value %.2f-%.2f ms, floor %.2f-%.2f ms, ratio %.3f-%.3f\n",
                name.c_str(), runs.value.size(), v.min, v.max, f.min, f.max, r.min, r.max);
    std::fflush(stdout);
}

/// A figure of /proc/self/status in kB ("VmRSS:", "VmHWM:"); -1 when missing.
inline long statusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return -1;
}

/// A figure of /proc/self/smaps_rollup in kB ("Anonymous:", "Rss:"); -1 when missing.
inline long rollupKb(const char* key) {
    std::ifstream rollup("/proc/self/smaps_rollup");
    for (std::string line; std::getline(rollup, line);)
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
    return -1;
}

/// Runs this program again with `arguments` in a new process and returns the figures of its output lines
/// of the form "KEY=NUMBER"; empty when the run failed.
inline std::map<std::string, double> childFigures(const std::string& arguments) {
    std::map<std::string, double> figures;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return figures;
    const std::string command = "'" + self.string() + "' " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return figures;
    std::array<char, 512> line{};
    while (std::fgets(line.data(), int(line.size()), pipe)) {
        const std::string text = line.data();
        const auto eq = text.find('=');
        if (eq == std::string::npos || text.find(' ') < eq) continue;
        try {
            figures[text.substr(0, eq)] = std::stod(text.substr(eq + 1));
        } catch (const std::exception&) {
        }
    }
    if (pclose(pipe) != 0) figures.clear();
    return figures;
}

/// Instructions executed (callgrind's Ir) by this program run with `arguments` under callgrind, per part:
/// the program counts a part between CALLGRIND_START_INSTRUMENTATION and CALLGRIND_STOP_INSTRUMENTATION and
/// names it with CALLGRIND_DUMP_STATS_AT(name). Empty when valgrind is missing or the run failed.
inline std::map<std::string, long long> callgrindInstructions(const std::string& arguments) {
    std::map<std::string, long long> parts;
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || std::system("valgrind --version >/dev/null 2>&1") != 0) return parts;
    const auto folder =
        std::filesystem::temp_directory_path() / ("dressup-bench-callgrind-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder, ec);
    const std::string command = "valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file='" +
                                (folder / "out").string() + "' '" + self.string() + "' " + arguments +
                                " >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) {
        for (const auto& file : std::filesystem::directory_iterator(folder, ec)) {
            std::ifstream in(file.path());
            std::string name;
            long long total = -1;
            for (std::string line; std::getline(in, line);) {
                if (line.rfind("desc: Trigger: Client Request: ", 0) == 0) name = line.substr(31);
                if (line.rfind("totals:", 0) == 0) total = std::stoll(line.substr(7));
            }
            if (!name.empty() && total >= 0) parts[name] = total;
        }
    }
    std::filesystem::remove_all(folder, ec);
    return parts;
}

}  // namespace benchsupport
