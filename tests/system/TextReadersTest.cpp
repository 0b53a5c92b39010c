/*
 * Tests three ways of reading text, on bytes in memory, on files in a temporary folder and on
 * random input. Reader decodes bytes and hands out lines with their line ends still on them,
 * Properties splits lines into keys and values at a separator, and TabTxtPaser turns a table into
 * one record per row, keyed by the names in its first line. They fail differently: the constructor
 * of Reader throws on an unknown charset, while Properties gives an empty record and a console
 * line.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "runtime/Console.h"
#include "runtime/Files.h"
#include "system/Properties.h"
#include "system/Reader.h"
#include "system/TabTxtPaser.h"

namespace dressup {
namespace {

std::vector<std::uint8_t> bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

std::vector<std::string> allLines(Reader& reader) {
    std::vector<std::string> lines;
    while (reader.hasNextline()) lines.push_back(reader.readLine());
    return lines;
}

TEST(Reader, KeepsEachLineEndAndSplitsCarriageReturnLineFeedIntoTwoLines) {
    Reader reader(bytes("ab\r\n"));
    EXPECT_EQ(reader.readLine(), "ab\r");
    EXPECT_EQ(reader.readLine(), "\n");
    EXPECT_FALSE(reader.hasNextline());
    EXPECT_EQ(reader.readLine(), "");

    Reader mixed(bytes("one\ntwo\rthree"));
    EXPECT_EQ(allLines(mixed), (std::vector<std::string>{"one\n", "two\r", "three"}));
}

TEST(Reader, DecodesUtf8RepairingBrokenBytesAndOtherCharsetsThroughConversion) {
    // C3 opens a two-byte sequence that the bracket cannot complete, and FF is never valid in
    // UTF-8. Each becomes U+FFFD, written EF BF BD, while the bracket and the valid E4 B8 AD
    // survive.
    Reader broken(bytes("a\xC3(\xE4\xB8\xAD\xFF\n"));
    EXPECT_EQ(broken.readLine(), "a\xEF\xBF\xBD(\xE4\xB8\xAD\xEF\xBF\xBD\n");

    // "中文" in GB2312.
    Reader chinese(bytes("\xD6\xD0\xCE\xC4\n"), "gb2312");
    EXPECT_EQ(chinese.readLine(), "中文\n");

    EXPECT_THROW(Reader(bytes("x"), "no-such-charset"), std::invalid_argument);
}

TEST(Reader, CloseEndsTheInput) {
    Reader reader(bytes("a\nb\n"));
    reader.readLine();
    // The line "b" is still unread here, and close drops it.
    reader.close();
    EXPECT_FALSE(reader.hasNextline());
    EXPECT_EQ(reader.readLine(), "");
}

Properties parse(std::string_view text, const std::string& separator) {
    return Properties::readFile(bytes(text), separator);
}

TEST(Properties, SplitsKeysAndValuesAtTheSeparator) {
    struct Case {
        const char* text;
        const char* separator;
        const char* key;
        const char* value;
    };
    // Only the first separator divides key from value. A later one becomes a space, so the value
    // a=b reads "a b", and "a = b" ends up with two spaces in the middle. Quotes go only as a
    // pair, which is why the half-quoted value keeps its one.
    const Case cases[] = {
        {"key    some  value\n", " ", "key", "some  value"},
        {"  key = value  \n", "=", "key", "value"},
        {"key=a=b\n", "=", "key", "a b"},
        {"key = a = b\n", "=", "key", "a  b"},
        {"key=\"quoted value\"\r\n", "=", "key", "quoted value"},
        {"key=\"half\n", "=", "key", "\"half"},
        {"\tkey\tx\n", "\t", "key", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Properties p = parse(c.text, c.separator);
        EXPECT_EQ(p.get(c.key), std::optional<std::string>(c.value));
        EXPECT_EQ(p.fields().size(), 1u);
    }
}

TEST(Properties, SkipsBlankAndCommentLinesAndKeysWithoutValues) {
    // lonely has no separator, empty= no value and =novalue no key, so none of them is stored.
    Properties p = parse("   \n\t\n  # note=1\n#x=2\nlonely\nempty=\n=novalue\nreal=1\n", "=");
    EXPECT_EQ(p.fields().size(), 1u);
    EXPECT_EQ(p.get("real"), "1");
}

TEST(Properties, LaterLinesReplaceEarlierOnesAndKeysAreCaseSensitive) {
    Properties p = parse("a=1\nA=2\na=3\n", "=");
    EXPECT_EQ(p.get("a"), "3");
    EXPECT_EQ(p.get("A"), "2");
    EXPECT_EQ(p.toString(), "A=2\na=3\n");
}

// The backslash goes together with the line end, the next line loses its leading spaces, and
// comment or blank lines in between are passed over, so one, two and three join without a gap.
TEST(Properties, ContinuesValuesEndingInABackslash) {
    Properties p = parse(
        "path=one\\\n"
        "# a comment in between\n"
        "\n"
        "   two\\\r\n"
        "three\n"
        "next=x\n",
        "=");
    EXPECT_EQ(p.get("path"), "onetwothree");
    EXPECT_EQ(p.get("next"), "x");
    // A continuation line is taken whole, separators and all.
    EXPECT_EQ(parse("a=1\\\nb=2\n", "=").get("a"), "1b=2");
}

TEST(Properties, AValueStillContinuedAtTheEndOfTheInputLosesItsBackslash) {
    EXPECT_EQ(parse("a=tail\\", "=").get("a"), "tail");
    EXPECT_EQ(parse("a=tail\\\n# only a comment\n\n", "=").get("a"), "tail");
    // Without its backslash the value is empty, so the key is not stored.
    EXPECT_FALSE(parse("a=\\", "=").has("a"));
    // Quotes are removed after the emptiness check: an explicitly empty value is kept.
    EXPECT_EQ(parse("a=\"\"", "=").get("a"), "");
}

TEST(Properties, CopiesOnlyTheKeysTheOutputAlreadyHas) {
    Properties output;
    output.set("known", "old");
    output.set("untouched", "same");
    // The returned record also holds the keys that are new; the output record only takes new
    // values for keys it already had.
    Properties result = Properties::readFile(bytes("known=new\nextra=1\n"), "=", "utf-8", &output);
    EXPECT_EQ(result.get("extra"), "1");
    EXPECT_EQ(output.get("known"), "new");
    EXPECT_EQ(output.get("untouched"), "same");
    EXPECT_FALSE(output.has("extra"));
}

class PropertiesFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name in the path gives each test of this fixture its own folder.
        dir_ = std::filesystem::temp_directory_path() /
               ("system-readers-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
        runtime::Files::setAppDir(dir_);
        hook_ = runtime::addConsoleHook([this](const std::string& line) { console_.push_back(line); });
    }
    void TearDown() override {
        // The hook captures this, so it must be removed before the fixture object is destroyed.
        runtime::removeConsoleHook(hook_);
        runtime::Files::clearFaults();
        std::filesystem::remove_all(dir_);
    }
    void writeApp(const std::string& name, std::string_view content) {
        // Binary mode keeps \r\n as written on every platform, and the temporary stream closes at
        // the end of the statement, so the file is complete before a test reads it.
        std::ofstream(dir_ / name, std::ios::binary) << content;
    }

    std::filesystem::path dir_;
    runtime::ConsoleHookId hook_ = 0;
    std::vector<std::string> console_;
};

TEST_F(PropertiesFiles, ReadsAFileOfTheApplicationFolderInTheGivenCharset) {
    writeApp("settings.txt", "name=\xD6\xD0\xCE\xC4\r\n");
    EXPECT_EQ(Properties::readFile("settings.txt", "=", "gb2312").get("name"), "中文");
    EXPECT_TRUE(console_.empty());
}

TEST_F(PropertiesFiles, MissingUnreadableOrEscapingFilesGiveAnEmptyRecordAndAConsoleLine) {
    writeApp("locked.txt", "a=1\n");
    // The file itself exists; the fault makes reading it fail, which sets this case apart from the
    // missing one.
    runtime::FileFault fault;
    fault.ops = runtime::FileFault::Read;
    fault.pathContains = "locked.txt";
    fault.error = runtime::FileError::Unreadable;
    runtime::Files::addFault(fault);
    for (const char* path : {"missing.txt", "locked.txt", "../outside.txt"}) {
        SCOPED_TRACE(path);
        // Cleared for each path, so that one failure has to give exactly one line.
        console_.clear();
        EXPECT_TRUE(Properties::readFile(path, "=").empty());
        ASSERT_EQ(console_.size(), 1u);
        EXPECT_NE(console_[0].find(path), std::string::npos);
    }
    EXPECT_FALSE(Reader::open("missing.txt").has_value());
}

TEST_F(PropertiesFiles, AnUnknownCharsetGivesAnEmptyRecordAndAConsoleLine) {
    EXPECT_TRUE(Properties::readFile(bytes("a=1\n"), "=", "no-such-charset").empty());
    ASSERT_EQ(console_.size(), 1u);
    EXPECT_NE(console_[0].find("no-such-charset"), std::string::npos);
}

TEST_F(PropertiesFiles, ReaderOpensApplicationFilesAsUtf8) {
    writeApp("ip.txt", "192.168.0.2\r\n");
    std::optional<Reader> reader = Reader::open("ip.txt");
    ASSERT_TRUE(reader.has_value());
    // The carriage return stays on the line; a caller that wants the bare text has to strip it.
    EXPECT_EQ(reader->readLine(), "192.168.0.2\r");
}

// A cell of the wrong type is reported with its column and gives -1, where std::get would throw
// and end the test.
double number(const TabRecord& record, const std::string& column) {
    const TabValue& value = record.at(column);
    EXPECT_TRUE(std::holds_alternative<double>(value)) << column;
    return std::holds_alternative<double>(value) ? std::get<double>(value) : -1;
}

std::string textCell(const TabRecord& record, const std::string& column) {
    const TabValue& value = record.at(column);
    EXPECT_TRUE(std::holds_alternative<std::string>(value)) << column;
    return std::holds_alternative<std::string>(value) ? std::get<std::string>(value) : "";
}

TEST(TabTxtPaser, ReadsRowsEndedByCarriageReturnLineFeed) {
    const std::string table =
        "ZH-CN\t*note\tEN\tCount\r\n"
        "\"你好\"\tskip me\tHello\t42\r\n"
        "再见\tx\t\t42a\textra\r\n";
    // Names are lowered, and the column starting with * is left out. In the second row the empty
    // cell reads as the number 0, 42a stays text, and the fifth cell has no column and is dropped,
    // so both rows hold three cells.
    std::vector<TabRecord> rows = TabTxtPaser::parse(table, "lower");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(textCell(rows[0], "zh-cn"), "你好");
    EXPECT_EQ(textCell(rows[0], "en"), "Hello");
    EXPECT_EQ(number(rows[0], "count"), 42);
    EXPECT_FALSE(rows[0].count("*note"));
    EXPECT_EQ(rows[0].size(), 3u);
    EXPECT_EQ(number(rows[1], "en"), 0);
    EXPECT_EQ(textCell(rows[1], "count"), "42a");
    EXPECT_EQ(rows[1].size(), 3u);

    std::vector<TabRecord> upper = TabTxtPaser::parse("Name\r\nx\r\n", "upper");
    ASSERT_EQ(upper.size(), 1u);
    EXPECT_EQ(textCell(upper[0], "NAME"), "x");
    std::vector<TabRecord> asIs = TabTxtPaser::parse("Name\r\nx\r\n", "camel");
    EXPECT_EQ(textCell(asIs[0], "Name"), "x");
}

TEST(TabTxtPaser, LineFeedsAloneRunTheLastCellIntoTheNextLine) {
    // A line feed ends the row, but only a tab or a carriage return ends a cell. So x is still
    // open when the first row closes, and that row has no b.
    std::vector<TabRecord> rows = TabTxtPaser::parse("a\tb\r\n1\tx\n2\ty\n3\tz\r\n", "");
    // "x" runs into the next line's first cell ("x2"), which then stands in column a.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(number(rows[0], "a"), 1);
    EXPECT_FALSE(rows[0].count("b"));
    EXPECT_EQ(textCell(rows[1], "a"), "x2");
    EXPECT_EQ(textCell(rows[2], "a"), "y3");
    EXPECT_EQ(textCell(rows[2], "b"), "z");
}

TEST(TabTxtPaser, DropsALastLineWithoutLineFeedAndLinesWithoutFields) {
    // The empty line has no cells and gives no row, and the 2 is lost because no line feed closes
    // its row.
    std::vector<TabRecord> rows = TabTxtPaser::parse("a\r\n\n1\r\n2\r", "");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(number(rows[0], "a"), 1);
    EXPECT_TRUE(TabTxtPaser::parse("", "").empty());
    EXPECT_TRUE(TabTxtPaser::parse("a\tb", "").empty());
}

TEST(TabTxtPaser, WritesTheColumnNamesToTheConsole) {
    std::vector<std::string> lines;
    auto hook = runtime::addConsoleHook([&](const std::string& line) { lines.push_back(line); });
    TabTxtPaser::parse("zh-cn\ten\r\n", "");
    runtime::removeConsoleHook(hook);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("zh-cn en"), std::string::npos);
}

TEST(TabTxtPaser, ReadsNumbersOnlyWhenTheWholeCellIsOne) {
    struct Case {
        const char* cell;
        bool isNumber;
        double value;
    };
    // Empty and blank cells count as 0, and 1e400 overflows to infinity yet is still a number. The
    // words inf and nan are text, although strtod would accept them.
    const Case cases[] = {
        {"", true, 0},      {"  ", true, 0},           {"12", true, 12},  {" -3.5 ", true, -3.5},
        {"+7", true, 7},    {"1e3", true, 1000},       {".5", true, 0.5}, {"5.", true, 5},
        {"0x1F", true, 31}, {"1e400", true, HUGE_VAL}, {"12a", false, 0}, {"1 2", false, 0},
        {"e5", false, 0},   {"1e", false, 0},          {"0x", false, 0},  {"0xG", false, 0},
        {"inf", false, 0},  {"nan", false, 0},         {"-", false, 0},   {".", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.cell + "]");
        // No case expects -999, so a number reported but never written would show.
        double value = -999;
        EXPECT_EQ(TabTxtPaser::readNumber(c.cell, value), c.isNumber);
        if (c.isNumber) {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST(TextReaders, SurviveArbitraryBytes) {
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    const std::string alphabet = "=\\#\"\t\r\n a0x.";
    // Lengths run through 0 to 63 again and again. Odd rounds use any byte; even rounds draw from
    // separators, quotes, line ends and the like, which reach the special paths of the parsers far
    // more often.
    for (int round = 0; round < 300; ++round) {
        std::string input;
        const int length = round % 64;
        for (int i = 0; i < length; ++i)
            input.push_back(round % 2 ? static_cast<char>(byte(random))
                                      : alphabet[static_cast<std::size_t>(byte(random)) % alphabet.size()]);
        for (const char* separator : {" ", "="}) {
            Properties record = Properties::readFile(bytes(input), separator);
            for (const auto& [key, value] : record.fields()) {
                EXPECT_FALSE(key.empty());
                EXPECT_EQ(key.find_first_of("\r\n"), std::string::npos);
            }
        }
        for (const TabRecord& row : TabTxtPaser::parse(input, "lower"))
            for (const auto& [column, value] : row) EXPECT_FALSE(column.starts_with('*'));
        Reader reader(bytes(input));
        std::size_t lines = 0;
        while (reader.hasNextline()) lines += reader.readLine().empty() ? 0 : 1;
        // A line that is not empty uses up at least one byte, so more lines than bytes would mean
        // that input was handed out twice.
        EXPECT_LE(lines, input.size());
    }
}

}  // namespace
}  // namespace dressup
