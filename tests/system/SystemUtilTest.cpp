/*
 * Checks what SystemUtil derives from the runtime's capability strings and how it holds back calls
 * while the application is inactive. The strings are read once and kept, so a test that changes
 * them has to reset SystemUtil before new values count. Calls run at once while the application is
 * active or when there is no native application; otherwise they queue until it is activated.
 */
#include <gtest/gtest.h>

#include "runtime/Capabilities.h"
#include "runtime/NativeApplication.h"
#include "system/SystemUtil.h"

namespace dressup {
namespace {

class SystemUtilTest : public ::testing::Test {
protected:
    void SetUp() override { SystemUtil::resetForTests(); }
    void TearDown() override {
        SystemUtil::resetForTests();
        // The capabilities outlive the fixture, so a test's strings would otherwise reach later
        // tests.
        runtime::capabilities() = runtime::Capabilities();
    }
    void play(const std::string& versionString, const std::string& language) {
        runtime::capabilities().versionString = versionString;
        runtime::capabilities().language = language;
        SystemUtil::resetForTests();
    }
};

TEST_F(SystemUtilTest, ReadsPlatformVersionAndLanguageFromTheCapabilities) {
    struct Case {
        const char* versionString;
        const char* language;
        const char* platform;
        const char* version;
        const char* lang;
        bool desktop, cn, relaxed;
    };
    // The version string splits at its space, and AN, which has none, leaves the version empty.
    // The language comes back in lower case, and zh-cn counts as CN while zh-tw does not. For the
    // relaxed rule 14 is too low, while "beta-15" passes although its number stands behind text.
    const Case cases[] = {
        {"AND 20,0,0,204", "zh-CN", "AND", "20,0,0,204", "zh-cn", false, true, true},
        {"IOS 14,0,0,1", "zh-TW", "IOS", "14,0,0,1", "zh-tw", false, false, false},
        {"WIN 32,0,0,100", "en-US", "WIN", "32,0,0,100", "en-us", true, false, true},
        {"LNX 1,0,0,0", "zh-cn", "LNX", "1,0,0,0", "zh-cn", true, true, false},
        {"MAC beta-15", "fr", "MAC", "beta-15", "fr", true, false, true},
        {"AN", "", "AN", "", "", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.versionString);
        play(c.versionString, c.language);
        EXPECT_EQ(SystemUtil::platform(), c.platform);
        EXPECT_EQ(SystemUtil::version(), c.version);
        EXPECT_EQ(SystemUtil::language(), c.lang);
        EXPECT_EQ(SystemUtil::isDesktop(), c.desktop);
        EXPECT_EQ(SystemUtil::isCN(), c.cn);
        EXPECT_EQ(SystemUtil::supportsRelaxedTargetClearRequirement(), c.relaxed);
    }
}

TEST_F(SystemUtilTest, ReadsTheCapabilitiesOnlyOnce) {
    play("AND 20,0,0,204", "zh-CN");
    EXPECT_TRUE(SystemUtil::isCN());
    runtime::capabilities().language = "en-US";
    EXPECT_TRUE(SystemUtil::isCN());
}

TEST_F(SystemUtilTest, WithoutANativeApplicationTheApplicationCountsAsActive) {
    ASSERT_EQ(runtime::NativeApplication::instance(), nullptr);
    EXPECT_FALSE(SystemUtil::isAIR());
    int runs = 0;
    SystemUtil::executeWhenApplicationIsActive([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST_F(SystemUtilTest, CallsWaitForTheNextActivationAndRunInOrder) {
    runtime::Ref<runtime::NativeApplication> application = runtime::make<runtime::NativeApplication>();
    EXPECT_TRUE(SystemUtil::isAIR());
    std::vector<std::string> order;
    SystemUtil::executeWhenApplicationIsActive([&] { order.push_back("now"); });

    application->setActive(false);
    EXPECT_FALSE(SystemUtil::isApplicationActive());
    // The argument is stored with the call and handed over on activation.
    SystemUtil::executeWhenApplicationIsActive([&](int n) { order.push_back("first " + std::to_string(n)); },
                                               1);
    SystemUtil::executeWhenApplicationIsActive([&] { order.push_back("second"); });
    EXPECT_EQ(order, std::vector<std::string>{"now"});

    application->setActive(true);
    EXPECT_TRUE(SystemUtil::isApplicationActive());
    EXPECT_EQ(order, (std::vector<std::string>{"now", "first 1", "second"}));
    // A second round shows that the queue was emptied: nothing runs twice.
    application->setActive(false);
    application->setActive(true);
    EXPECT_EQ(order.size(), 3u);
    // Reset while application and order still exist; TearDown runs after both locals are gone.
    SystemUtil::resetForTests();
}

}  // namespace
}  // namespace dressup
