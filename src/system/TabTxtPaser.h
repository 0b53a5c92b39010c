// Tab-separated tables with a header line of column names. A tab or a carriage return ends a field, a
// line feed ends a line, double quotes are dropped; each line must therefore end in CR LF. Cells that
// read entirely as a number are stored as numbers, all others as texts.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace dressup {

/// One cell of a table: a number or a text.
using TabValue = std::variant<double, std::string>;

/// The text form of a cell (numbers as text::formatNumber writes them).
std::string toText(const TabValue& value);

/// One row: the cells by column name. Columns whose name begins with "*" are left out.
using TabRecord = std::map<std::string, TabValue>;

class TabTxtPaser {
public:
    TabTxtPaser() = delete;

    /// The rows of the table. fieldToXCase "lower" or "upper" converts the column names (not the values);
    /// any other value leaves them as they are. Writes the column names to the console once the header
    /// has been read. Never fails: malformed lines are read as far as they go.
    static std::vector<TabRecord> parse(const std::string& text, const std::string& fieldToXCase = "");

    /// Whether a cell reads entirely as a number (white space around it allowed; decimal with optional
    /// sign, fraction and exponent, or hexadecimal after "0x"; an empty cell reads as 0), and which.
    static bool readNumber(const std::string& cell, double& number);
};

}  // namespace dressup
