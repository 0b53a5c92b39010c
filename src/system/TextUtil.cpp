/*
 * Provides stateless text helpers that take a view and return a new string or list, leaving the
 * input untouched.
 */
#include "system/TextUtil.h"

#include <charconv>
#include <cmath>

#include "runtime/NumberChars.h"

namespace dressup::text {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

std::string trim(std::string_view s) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && isSpace(s[begin])) ++begin;
    while (end > begin && isSpace(s[end - 1])) --end;
    return std::string(s.substr(begin, end - begin));
}

std::string toLower(std::string_view s) {
    std::string out(s);
    // Only ASCII letters change, whatever the locale, so the bytes of multi-byte UTF-8 characters
    // pass through intact.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string toUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::vector<std::string> split(std::string_view s, std::string_view separator) {
    if (separator.empty()) return {std::string(s)};
    std::vector<std::string> pieces;
    std::size_t start = 0;
    // Neighbouring separators give empty pieces: "a,,b" becomes "a", "" and "b". The remainder is
    // added after the loop, so the result has at least one piece.
    for (std::size_t at; (at = s.find(separator, start)) != std::string_view::npos;
         start = at + separator.size())
        pieces.emplace_back(s.substr(start, at - start));
    pieces.emplace_back(s.substr(start));
    return pieces;
}

std::string unquote(std::string_view s) {
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return std::string(s.substr(1, s.size() - 2));
    return std::string(s);
}

std::string formatNumber(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[64];
    auto result = runtime::toChars(buffer, buffer + sizeof buffer, value);
    // The end pointer sets the length, as the buffer is not zero-terminated.
    return std::string(buffer, result.ptr);
}

}  // namespace dressup::text
