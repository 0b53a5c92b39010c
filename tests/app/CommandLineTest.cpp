/*
 * Runs the command-line parser on made-up argument lists and checks both the config it fills and
 * the value it returns. No returned value means that the program goes on with the config; a
 * returned number ends it, 0 after the help and another number after a bad option. The calls go
 * through one helper that adds the program's name and keeps the parser's output off the test log.
 * Each list gets a fresh config, so a value set by one cannot hide a failure in another.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// The list is taken by value because the program's name is put in front as argument 0. googletest
// allows one capture per stream at a time, so both are ended before the helper returns; the
// captured text is dropped, and its wording is not tested.
std::optional<int> parse(std::vector<const char*> args, runtime::Config& config) {
    args.insert(args.begin(), "dressup");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    auto result = dressup::parseCommandLine(static_cast<int>(args.size()), args.data(), config);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return result;
}

}  // namespace

TEST(CommandLine, EveryOptionLandsInTheConfig) {
    runtime::Config c;
    auto result = parse({"--app-dir",
                         "/a",
                         "--storage-dir",
                         "/s",
                         "--screen",
                         "768x1024",
                         "--lang",
                         "zh-CN",
                         "--os",
                         "Windows 7",
                         "--version-string",
                         "AND 20,0,0,204",
                         "--cameras",
                         "2",
                         "--headless",
                         "--script",
                         "x.script",
                         "--seed",
                         "42",
                         "--log",
                         "run.log",
                         "--level",
                         "6F9619FF-8B86-D011-B42D-00C04FC964FF",
                         "--save-dir",
                         "/saved",
                         "--set",
                         "a=1",
                         "--set",
                         "b=x=y",
                         "--set",
                         "a=2",
                         "--manufacturer",
                         "Acme"},
                        c);
    ASSERT_FALSE(result);
    EXPECT_EQ(c.appDir, "/a");
    EXPECT_EQ(c.storageDir, "/s");
    EXPECT_EQ(c.screenWidth, 768);
    EXPECT_EQ(c.screenHeight, 1024);
    EXPECT_EQ(c.language, "zh-CN");
    EXPECT_EQ(c.os, "Windows 7");
    EXPECT_EQ(c.versionString, "AND 20,0,0,204");
    EXPECT_EQ(c.cameras, 2);
    EXPECT_TRUE(c.headless);
    EXPECT_EQ(c.script, "x.script");
    EXPECT_EQ(c.seed, 42u);
    EXPECT_EQ(c.logFile, "run.log");
    EXPECT_EQ(c.level, "6F9619FF-8B86-D011-B42D-00C04FC964FF");
    EXPECT_EQ(c.saveDir, "/saved");
    EXPECT_EQ(c.manufacturer, "Acme");
    using Sets = std::vector<std::pair<std::string, std::string>>;
    // Repeated settings are kept in the order given, including both values of "a". Each is split
    // at its first equals sign, so "b=x=y" gives the key "b" and the value "x=y".
    EXPECT_EQ(c.sets, (Sets{{"a", "1"}, {"b", "x=y"}, {"a", "2"}}));
}

TEST(CommandLine, DefaultsWhenNothingIsGiven) {
    runtime::Config c;
    ASSERT_FALSE(parse({}, c));
    EXPECT_EQ(c.screenWidth, 540);
    EXPECT_EQ(c.screenHeight, 960);
    EXPECT_FALSE(c.headless);
    EXPECT_FALSE(c.seed);
    EXPECT_TRUE(c.sets.empty());
}

TEST(CommandLine, BadValuesStopWithAnError) {
    // A screen needs exactly two positive numbers, and a setting needs an equals sign with a key
    // before it. The last list has a single element, which is why the failure message below checks
    // the size before reading a second.
    const std::vector<std::vector<const char*>> bad = {
        {"--screen", "540"}, {"--screen", "0x960"}, {"--screen", "540x960x2"},
        {"--screen", "axb"}, {"--set", "novalue"},  {"--set", "=v"},
        {"--cameras", "-1"}, {"--seed", "many"},    {"--no-such-option"},
    };
    for (const auto& args : bad) {
        runtime::Config c;
        auto result = parse(args, c);
        ASSERT_TRUE(result) << args[0] << " " << (args.size() > 1 ? args[1] : "");
        EXPECT_NE(*result, 0);
    }
    runtime::Config c;
    // Help also stops the program, but as a success. An empty result would not compare equal to 0,
    // so this tells stopping from going on.
    EXPECT_EQ(parse({"--help"}, c), 0);
}
