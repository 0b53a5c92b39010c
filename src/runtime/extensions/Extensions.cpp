/*
 * Holds the process-wide set of extensions and translates between Baidu ad words and their numeric
 * codes. Each code is a word's index in one of two constant tables, so both directions read the
 * same table and cannot drift apart.
 */
#include "runtime/extensions/Extensions.h"

#include <array>
#include <string_view>

namespace runtime {

ExtensionSet& extensions() {
    static ExtensionSet set;
    return set;
}

namespace {
// The order is the code: MIDDLE_CENTER is 4, so inserting or reordering words changes the numbers
// callers pass.
constexpr std::array<std::string_view, 9> POSITION_WORDS = {"TOP_LEFT",    "TOP_CENTER",    "TOP_RIGHT",
                                                            "MIDDLE_LEFT", "MIDDLE_CENTER", "MIDDLE_RIGHT",
                                                            "BOTTOM_LEFT", "BOTTOM_CENTER", "BOTTOM_RIGHT"};
constexpr std::array<std::string_view, 4> BANNER_TYPE_WORDS = {"BANNER", "IAB_BANNER", "IAB_LEADERBOARD",
                                                               "IAB_MRECT"};

template <std::size_t N>
std::optional<int> indexOf(const std::array<std::string_view, N>& words, const std::string& word) {
    for (std::size_t i = 0; i < N; ++i)
        if (words[i] == word) return static_cast<int>(i);
    return std::nullopt;
}

template <std::size_t N>
std::string wordAt(const std::array<std::string_view, N>& words, int code) {
    // Bounds are checked before indexing: for the 9 positions, 8 gives BOTTOM_RIGHT, while -1 and
    // 9 give an empty string.
    return code >= 0 && code < static_cast<int>(N) ? std::string(words[code]) : std::string();
}
}  // namespace

std::optional<int> BaiduAdExtension::bannerTypeCode(const std::string& word) {
    return indexOf(BANNER_TYPE_WORDS, word);
}
std::optional<int> BaiduAdExtension::positionCode(const std::string& word) {
    return indexOf(POSITION_WORDS, word);
}
std::string BaiduAdExtension::positionWord(int code) {
    return wordAt(POSITION_WORDS, code);
}
std::string BaiduAdExtension::bannerTypeWord(int code) {
    return wordAt(BANNER_TYPE_WORDS, code);
}

}  // namespace runtime
