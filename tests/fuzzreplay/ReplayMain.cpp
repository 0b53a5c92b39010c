// Replays kept fuzz inputs through one fuzz target: `fuzzreplay TARGET DIR...` feeds every file of the
// folders (missing folders are skipped) to the target's entry point, as libFuzzer would. A fault shows as a
// sanitizer report or an uncaught exception; the run fails when no input was found at all.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzEntries.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzzreplay TARGET DIR...\n");
        return 2;
    }
    const fuzzreplay::Entry* entry = fuzzreplay::find(argv[1]);
    if (!entry) {
        std::fprintf(stderr, "fuzzreplay: no target %s\n", argv[1]);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (int i = 2; i < argc; ++i) {
        if (!std::filesystem::is_directory(argv[i])) continue;
        for (const auto& f : std::filesystem::directory_iterator(argv[i]))
            if (f.is_regular_file()) files.push_back(f.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        std::printf("replay %s %s\n", argv[1], file.filename().c_str());
        std::fflush(stdout);
        entry->run(bytes.data(), bytes.size());
    }
    std::printf("fuzzreplay: %s: %zu inputs replayed\n", argv[1], files.size());
    return files.empty() ? 1 : 0;
}
