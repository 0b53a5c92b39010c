// What the fault runs check after a run of the whole program, and the random input they give it.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "reliability/ProgramRun.h"

namespace reliability {

/// An environment variable as a number (`make fault` lengthens the runs through them), or the fallback.
inline int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

/// No signal, no time-out, no sanitizer report.
inline void expectClean(const ProgramResult& r, const std::string& what) {
    EXPECT_EQ(r.signal, 0) << what << "\n" << r.output;
    EXPECT_FALSE(r.timedOut) << what;
    EXPECT_FALSE(r.faultReported()) << what << "\n" << r.output;
}

/// Every local store parses as a store, and every file of the log folder can be read.
inline void expectStorageReadable(const fs::path& storage, const std::string& what) {
    if (fs::exists(storage / "stores")) {
        for (const auto& f : fs::directory_iterator(storage / "stores")) {
            if (f.path().extension() != ".json") continue;
            const auto doc = nlohmann::json::parse(readText(f.path()), nullptr, false);
            EXPECT_TRUE(doc.is_object() && doc.value("format", "") == "dressup-store")
                << what << ": " << f.path();
        }
    }
    if (fs::exists(storage / "log")) {
        for (const auto& f : fs::recursive_directory_iterator(storage / "log")) {
            if (f.is_regular_file()) {
                EXPECT_TRUE(std::ifstream(f.path()).good()) << what << ": " << f.path();
            }
        }
    }
}

/// Random pointer input as script lines: many fingers, presses and releases off the screen, moves and
/// releases without a press. Every finger is released at the end. Presses and releases land only where
/// `allowed` (when given) says yes; moves go anywhere.
inline std::string touchStorm(unsigned seed, int virtualMs,
                              const std::function<bool(int x, int y)>& allowed = {}) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(-100, 640), y(-100, 1060), finger(0, 9), kind(0, 9), pause(0, 3);
    std::ostringstream s;
    for (int elapsed = 0; elapsed < virtualMs;) {
        const int k = kind(random);
        const char* what = k < 3 ? "down" : k < 7 ? "move" : "up";
        int px = x(random), py = y(random);
        while (allowed && (k < 3 || k >= 7) && !allowed(px, py)) px = x(random), py = y(random);
        s << what << ' ' << px << ' ' << py << ' ' << finger(random) << '\n';
        if (const int frames = pause(random); frames > 0) {
            s << "frames " << frames << '\n';
            elapsed += frames * 1000 / 60;
        }
    }
    for (int f = 0; f <= 9; ++f) s << "up 600 1000 " << f << '\n';
    return s.str();
}

}  // namespace reliability
