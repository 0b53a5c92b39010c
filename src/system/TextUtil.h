// Small text helpers shared by the readers and the settings record: trimming, splitting, case, numbers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dressup::text {

/// Spaces, tabs, line ends and form feeds (the white space the text formats trim).
bool isSpace(char c);
std::string trim(std::string_view s);
std::string toLower(std::string_view s);
std::string toUpper(std::string_view s);
/// Splits at every occurrence of a non-empty separator; an empty separator gives the whole text as one piece.
std::vector<std::string> split(std::string_view s, std::string_view separator);
/// A value enclosed in a pair of double quotes loses them; anything else is returned as it is.
std::string unquote(std::string_view s);
/// Numbers as the texts show them: integers without a fraction, others in their shortest exact form.
std::string formatNumber(double value);

}  // namespace dressup::text
