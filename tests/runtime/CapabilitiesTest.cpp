/*
 * Checks how the runtime finds the user's language and the OS string on the machine that runs the
 * tests. Each test calls detectCapabilities() and then reads the shared capabilities() record, so
 * detection has to come before the read.
 */
#include "runtime/Capabilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets an environment variable for the length of a test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

}  // namespace

TEST(Capabilities, LanguageComesFromThePreferredLocales) {
    ScopedEnv all("LC_ALL", "");
    ScopedEnv messages("LC_MESSAGES", "");
    ScopedEnv languageList("LANGUAGE", "");
    {
        ScopedEnv lang("LANG", "zh_CN.UTF-8");
        EXPECT_EQ(runtime::preferredLanguage(), "zh-CN");
        runtime::detectCapabilities();
        EXPECT_EQ(runtime::capabilities().language, "zh-CN");
    }
    {
        ScopedEnv lang("LANG", "C");
        runtime::detectCapabilities();
        EXPECT_EQ(runtime::capabilities().language, "en-US");  // no language known: the default
    }
}

TEST(Capabilities, DetectedOsNamesTheKernelWithMajorAndMinorVersion) {
    runtime::detectCapabilities();
    const std::string& os = runtime::capabilities().os;
    ASSERT_EQ(os.rfind("Linux ", 0), 0u) << os;
    // Skips the six characters of "Linux ". A kernel release such as 6.8.0-31 has to arrive as
    // 6.8: one dot, digits otherwise.
    std::string version = os.substr(6);
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 1) << os;
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << os;
}
