// Floating-point <-> text with std::from_chars / std::to_chars semantics (no locale, no leading blanks or
// "+", the shortest text that reads back as the same number). Some standard libraries (the WebAssembly
// build's) have only the integer forms; there the C library's strtod and snprintf stand in, with the same
// results for every number the program writes or reads.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace runtime {

inline std::from_chars_result fromChars(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    return std::from_chars(first, last, value);
#else
    const char* p = first;
    if (p != last && *p == '-') ++p;
    // Neither blanks, "+" nor hexadecimal are part of from_chars' general format.
    if (first == last || *first == '+' || std::isspace(static_cast<unsigned char>(*first)) ||
        (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')))
        return {first, std::errc::invalid_argument};
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double parsed = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
#endif
}

inline std::to_chars_result toChars(char* first, char* last, double value) {
#if defined(__cpp_lib_to_chars)
    return std::to_chars(first, last, value);
#else
    char best[64] = "";
    char candidate[64];
    int precision = 1;
    for (; precision <= 17; ++precision) {
        std::snprintf(candidate, sizeof candidate, "%.*g", precision, value);
        if (std::strtod(candidate, nullptr) == value || std::isnan(value)) break;
    }
    std::snprintf(best, sizeof best, "%.*g", precision, value);
    // Whole numbers written out in full where that is no longer, as to_chars does ("100000", not "1e+05").
    const double magnitude = std::fabs(value);
    if (magnitude >= 1 && magnitude < 1e17) {
        const int digits = static_cast<int>(std::floor(std::log10(magnitude))) + 1;
        if (digits > precision) {
            std::snprintf(candidate, sizeof candidate, "%.*g", digits, value);
            if (std::strlen(candidate) <= std::strlen(best) && std::strtod(candidate, nullptr) == value)
                std::strcpy(best, candidate);
        }
    }
    const std::size_t length = std::strlen(best);
    if (static_cast<std::size_t>(last - first) < length) return {last, std::errc::value_too_large};
    std::memcpy(first, best, length);
    return {first + length, std::errc()};
#endif
}

}  // namespace runtime
