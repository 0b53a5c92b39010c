/*
 * Checks that applyConfig pushes a Config into the runtime's process-wide state: capabilities,
 * folders, settings, random seed and console copy. The tests fill a Config, apply it, and read the
 * results back through the modules that own them. Because that state outlives a test, the ones
 * that touch settings or the console put them back at the end. The last test covers typed reads of
 * Settings on their own.
 */
#include "runtime/Config.h"

#include <gtest/gtest.h>

#include "runtime/Capabilities.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/Random.h"
#include "runtime/Settings.h"
#include "support/TempDir.h"

TEST(Config, OverridesReplaceWhatTheMachineReports) {
    testsupport::TempDir dir;
    runtime::Config config;
    config.os = "Windows 10";
    config.versionString = "AND 20,0,0,204";
    config.language = "zh-CN";
    config.manufacturer = "Android Phone";
    config.screenWidth = 768;
    config.screenHeight = 1024;
    config.sets = {{"adHost", "127.0.0.1:1"}, {"timeout", "5"}, {"adHost", "127.0.0.1:2"}};
    config.seed = 7;
    config.appDir = (dir / "app").string();
    config.storageDir = (dir / "storage").string();
    // The second argument is the app folder to use when the config names none; here appDir is set,
    // so "/unused" must not show up below.
    ASSERT_TRUE(runtime::applyConfig(config, "/unused"));

    const runtime::Capabilities& caps = runtime::capabilities();
    EXPECT_EQ(caps.os, "Windows 10");
    EXPECT_EQ(caps.versionString, "AND 20,0,0,204");
    EXPECT_EQ(caps.language, "zh-CN");
    EXPECT_EQ(caps.manufacturer, "Android Phone");
    EXPECT_EQ(caps.screenWidth, 768);
    EXPECT_EQ(caps.screenHeight, 1024);
    EXPECT_EQ(runtime::Files::appDir(), dir / "app");
    EXPECT_EQ(runtime::Files::storageDir(), dir / "storage");

    // --set wins over deploy.properties, whichever comes first; the later --set of a key wins.
    runtime::Settings::put("adHost", "ads.example.com");
    runtime::Settings::put("shareTitle", "t");
    EXPECT_EQ(runtime::Settings::get("adHost", ""), "127.0.0.1:2");
    EXPECT_EQ(runtime::Settings::get("shareTitle", ""), "t");
    EXPECT_EQ(runtime::Settings::getInt("timeout", 0), 5);

    // applyConfig has already seeded the generator with 7, so seeding with 7 again must repeat
    // this first draw. Another draw before this line would break the comparison.
    long long first = runtime::randomInt(0, 1000000);
    runtime::seedRandom(7);
    EXPECT_EQ(runtime::randomInt(0, 1000000), first);
    runtime::Settings::clear();
}

TEST(Config, WithoutOverridesTheMachineAndDefaultsStay) {
    runtime::Config config;
    // Expecting 540 by 960 also shows that a config without sizes doesn't keep the 768 by 1024
    // another test applied earlier in the same process.
    ASSERT_TRUE(runtime::applyConfig(config, "/opt/game/app"));
    EXPECT_EQ(runtime::capabilities().versionString, "LNX 1,0,0,0");
    EXPECT_EQ(runtime::capabilities().screenWidth, 540);
    EXPECT_EQ(runtime::capabilities().screenHeight, 960);
    EXPECT_EQ(runtime::Files::appDir(), "/opt/game/app");
}

TEST(Config, LogCopyReceivesConsoleLines) {
    testsupport::TempDir dir;
    runtime::Config config;
    config.logFile = (dir / "run.log").string();
    ASSERT_TRUE(runtime::applyConfig(config, dir.path().string()));
    runtime::setConsoleEcho(false);
    runtime::console("first line");
    runtime::console("second");
    // Ends the copy, so the third line must be missing from the file read below.
    runtime::setConsoleCopy("");
    runtime::console("not copied");
    runtime::setConsoleEcho(true);
    EXPECT_EQ(runtime::Files::read(dir / "run.log").text(), "first line\nsecond\n");
}

TEST(Settings, TypedReadsFallBackOnMalformedValues) {
    runtime::Settings::clear();
    runtime::Settings::put("n", " 12 ");
    // Surrounding spaces are accepted, as in " 12 ", but trailing letters spoil the whole value:
    // the result is the fallback -1, not 12.
    runtime::Settings::put("x", "12abc");
    runtime::Settings::put("f", "0.25");
    runtime::Settings::put("b", "Yes");
    runtime::Settings::put("nb", "maybe");
    EXPECT_EQ(runtime::Settings::getInt("n", -1), 12);
    EXPECT_EQ(runtime::Settings::getInt("x", -1), -1);
    EXPECT_EQ(runtime::Settings::getNumber("f", 0), 0.25);
    EXPECT_TRUE(runtime::Settings::getBool("b", false));
    EXPECT_TRUE(runtime::Settings::getBool("nb", true));
    EXPECT_FALSE(runtime::Settings::getBool("missing", false));
    // Five keys were put; asking for "missing" above must not have added a sixth.
    EXPECT_EQ(runtime::Settings::all().size(), 5u);
    runtime::Settings::clear();
    EXPECT_FALSE(runtime::Settings::has("n"));
}
