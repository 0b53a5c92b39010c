/*
 * Reads a table in one pass over the characters. Fields are collected until a separator closes
 * them; those of the first line become column names, and later ones are stored in the current
 * record under the name at the same position. Each closed data cell is first tried as a number and
 * kept as text if that fails. The line feed switches from header to rows and hands over the
 * finished record.
 */
#include "system/TabTxtPaser.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "runtime/Console.h"
#include "runtime/NumberChars.h"
#include "system/TextUtil.h"

namespace dressup {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool readHex(std::string_view digits, double& number) {
    if (digits.empty()) return false;
    double value = 0;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
        int digit = isDigit(c) ? c - '0' : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
        // "1F" gives 1 * 16 + 15 = 31. Adding up in a double lets long digit runs round instead of
        // wrapping around.
        value = value * 16 + digit;
    }
    number = value;
    return true;
}

// Checks the decimal grammar strictly (from_chars alone would also take "inf" and "nan").
bool isDecimal(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t intDigits = 0, fracDigits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++intDigits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++fracDigits;
    }
    // One digit on either side of the point is enough: "5." and ".5" pass, "." and "-" do not.
    if (intDigits + fracDigits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    // Leftover characters make the cell a text, as in "12px".
    return i == s.size();
}

std::string applyCase(const std::string& name, const std::string& fieldToXCase) {
    if (fieldToXCase == "lower") return text::toLower(name);
    if (fieldToXCase == "upper") return text::toUpper(name);
    return name;
}

}  // namespace

std::string toText(const TabValue& value) {
    if (const double* number = std::get_if<double>(&value)) return text::formatNumber(*number);
    return std::get<std::string>(value);
}

bool TabTxtPaser::readNumber(const std::string& cell, double& number) {
    std::string s = text::trim(cell);
    // An empty cell is therefore stored as the number 0, not as an empty text.
    if (s.empty()) {
        number = 0;
        return true;
    }
    // A bare "0x" is too short for this branch and fails the decimal check; a signed form such as
    // "-0x10" fails there too, so both stay texts.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        return readHex(std::string_view(s).substr(2), number);
    if (!isDecimal(s)) return false;
    std::string_view digits = s;
    // from_chars style parsing does not take a leading plus sign.
    if (digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    auto result = runtime::fromChars(digits.data(), digits.data() + digits.size(), value);
    // Out-of-range values come back as result_out_of_range; they are still numbers (zero or infinite).
    if (result.ec == std::errc::result_out_of_range) {
        bool negative = digits.front() == '-';
        // The sign of the exponent tells the two cases apart: "1e-400" becomes 0 and "-1e400"
        // becomes minus infinity.
        std::size_t e = digits.find_first_of("eE");
        bool tiny = e != std::string_view::npos && digits.find('-', e) != std::string_view::npos;
        value = tiny ? (negative ? -0.0 : 0.0) : (negative ? -HUGE_VAL : HUGE_VAL);
    } else if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        return false;
    }
    number = value;
    return true;
}

std::vector<TabRecord> TabTxtPaser::parse(const std::string& text, const std::string& fieldToXCase) {
    std::vector<TabRecord> records;
    std::vector<std::string> columns;
    bool inHeader = true;
    std::string field;
    std::size_t column = 0;
    bool lineEndedField = false;
    TabRecord record;

    // Closes the current field for header and data lines alike. Cells beyond the last named column
    // are dropped, and with a repeated column name the later cell wins. A text cell keeps its
    // surrounding white space, since only the number test trims.
    auto endField = [&] {
        if (inHeader) {
            columns.push_back(applyCase(field, fieldToXCase));
        } else if (column < columns.size() && (columns[column].empty() || columns[column][0] != '*')) {
            double number;
            if (readNumber(field, number))
                record[columns[column]] = number;
            else
                record[columns[column]] = field;
        }
        ++column;
        lineEndedField = true;
        field.clear();
    };

    for (char c : text) {
        switch (c) {
            case '\t':
            case '\r':
                endField();
                break;
            case '\n':
                if (inHeader) {
                    inHeader = false;
                    std::string names;
                    for (const std::string& name : columns) names += (names.empty() ? "" : " ") + name;
                    runtime::console("TAB: columns " + names);
                } else if (lineEndedField) {
                    // Only a line with at least one closed field gives a row, so a bare line feed
                    // adds none. The moved-from record is replaced by a new one before the next
                    // row fills it.
                    records.push_back(std::move(record));
                    record = TabRecord();
                }
                column = 0;
                lineEndedField = false;
                break;
            case '"':
                // Quotes do not protect separators: a tab between them still ends the field. A
                // quoted 12 is read as a number.
                break;
            default:
                field.push_back(c);
        }
    }
    return records;
}

}  // namespace dressup
