/*
 * Checks where log lines go: the console, a file in a folder named after the day, and an on-screen
 * view. Each test gets its own application and storage folders, and a console hook collects the
 * printed lines. Setting the reported operating system decides which of the two folders is used
 * and whether an existing file is emptied or extended. LogImpl is a single shared instance, and
 * resetting it stands for starting the program again.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "runtime/Capabilities.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "system/Log.h"

namespace dressup {
namespace {

namespace fs = std::filesystem;

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() /
            ("system-log-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "app");
        fs::create_directories(root_ / "storage");
        runtime::Files::setAppDir(root_ / "app");
        runtime::Files::setStorageDir(root_ / "storage");
        LogImpl::instance().resetForTests();
        hook_ = runtime::addConsoleHook([this](const std::string& line) { console_.push_back(line); });
    }
    void TearDown() override {
        // The hook captures this fixture, so it has to go before the fixture is destroyed.
        runtime::removeConsoleHook(hook_);
        runtime::Files::clearFaults();
        LogImpl::instance().resetForTests();
        runtime::capabilities() = runtime::Capabilities();
        fs::remove_all(root_);
    }

    // Builds the path the logger is expected to use; folder is "app" or "storage".
    fs::path logFile(const std::string& folder) const {
        return root_ / folder / "log" / LogImpl::getFormattedDateTime() / "tolvi-log.txt";
    }
    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void write(const fs::path& path, const std::string& text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path root_;
    runtime::ConsoleHookId hook_ = 0;
    std::vector<std::string> console_;
};

TEST_F(LogTest, OnAPhoneTheFirstLineOfARunEmptiesTheDaysFile) {
    runtime::capabilities().os = "Android 13";
    const fs::path file = logFile("storage");
    write(file, "an earlier run\r");

    // Arguments are joined with single spaces. In the file a line ends with a carriage return,
    // which the console hook does not receive.
    trace2("start", 1, 2.5, true);
    EXPECT_EQ(contents(file), "start 1 2.5 true\r");
    EXPECT_EQ(LogImpl::instance().file(), file);
    // Within one run, later lines are appended; only the first one empties the file.
    trace2("更多");
    EXPECT_EQ(contents(file), "start 1 2.5 true\r更多\r");
    EXPECT_EQ(console_, (std::vector<std::string>{"start 1 2.5 true", "更多"}));

    LogImpl::instance().resetForTests();  // the next run of the same day
    trace2("next run");
    EXPECT_EQ(contents(file), "next run\r");
    EXPECT_FALSE(fs::exists(logFile("app")));
}

TEST_F(LogTest, OnWindowsTheDaysFileInTheApplicationFolderGrowsOverRuns) {
    runtime::capabilities().os = "Windows 10";
    const fs::path file = logFile("app");
    write(file, "an earlier run\r");

    trace2("second run");
    LogImpl::instance().resetForTests();
    trace2("third run");
    EXPECT_EQ(contents(file), "an earlier run\rsecond run\rthird run\r");
    EXPECT_FALSE(fs::exists(logFile("storage")));

    // With no file to extend, a new one is created.
    fs::remove(file);
    LogImpl::instance().resetForTests();
    trace2("fresh");
    EXPECT_EQ(contents(file), "fresh\r");
}

TEST_F(LogTest, AFileThatCannotBeOpenedDisablesFileLoggingSilentlyForTheRun) {
    runtime::capabilities().os = "iPhone OS 16";
    runtime::FileFault fault;
    fault.ops = runtime::FileFault::Write;
    fault.pathContains = "tolvi-log.txt";
    fault.error = runtime::FileError::DiskFull;
    // Only one write fails. A second attempt would succeed, so the file still being unset after
    // "also lost" shows that the logger does not try again in this run.
    fault.times = 1;
    runtime::Files::addFault(fault);

    trace2("lost");
    trace2("also lost");
    EXPECT_FALSE(LogImpl::instance().file().has_value());
    // An empty file may remain from the failed opening; what matters is that no text reached it.
    EXPECT_FALSE(fs::exists(logFile("storage")) && !contents(logFile("storage")).empty());
    EXPECT_EQ(console_, (std::vector<std::string>{"lost", "also lost"}));
}

TEST_F(LogTest, DebugWritesToTheConsoleOnly) {
    debug("looking", 42, std::string("here"));
    EXPECT_EQ(console_, std::vector<std::string>{"looking 42 here"});
    EXPECT_FALSE(fs::exists(root_ / "storage" / "log"));
    EXPECT_FALSE(LogImpl::instance().file().has_value());
}

TEST_F(LogTest, DatesHaveLeadingZeros) {
    std::tm date{};
    // std::tm counts years from 1900 and months from 0, so month 2 is March.
    date.tm_year = 2024 - 1900;
    date.tm_mon = 2;
    date.tm_mday = 7;
    EXPECT_EQ(LogImpl::formatDate(date), "2024-03-07");
}

// Stands in for the on-screen text field: it stores the text and counts the scrolls, which shows
// that each logged line scrolls once.
class FakeView : public LogView {
public:
    void configureForLog() override { configured = true; }
    std::string text() const override { return text_; }
    void setText(std::string text) override { text_ = std::move(text); }
    void scrollToLastLine() override { ++scrolls; }
    bool configured = false;
    int scrolls = 0;
    std::string text_;
};

TEST_F(LogTest, AnOnScreenViewKeepsTheLastFourHundredPieces) {
    FakeView view;
    LogImpl::instance().setGUIOutput(&view);
    EXPECT_TRUE(view.configured);
    for (int i = 0; i < 450; ++i) LogImpl::instance().log("line", i);
    EXPECT_EQ(view.scrolls, 450);
    // 399 lines and the empty piece after the last carriage return.
    EXPECT_EQ(std::count(view.text_.begin(), view.text_.end(), '\r'), 399);
    // The lines run from 0 to 449, and keeping 399 of them makes 450 - 399 = 51 the oldest.
    EXPECT_TRUE(view.text_.starts_with("line 51\r"));
    EXPECT_TRUE(view.text_.ends_with("line 449\r"));
    // The view is a local variable while LogImpl outlives the test, so it is detached before it
    // goes out of scope.
    LogImpl::instance().setGUIOutput(nullptr);
}

}  // namespace
}  // namespace dressup
