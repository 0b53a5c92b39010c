#include <gtest/gtest.h>

#include "runtime/Capabilities.h"
#include "system/GameInfo.h"
#include "system/Locale.h"
#include "system/SystemUtil.h"

namespace dressup {
namespace {

class LocaleTest : public ::testing::Test {
protected:
    void TearDown() override {
        Locale::resetForTests();
        GameInfo::resetForTests();
        SystemUtil::resetForTests();
        runtime::capabilities() = runtime::Capabilities();
    }
};

const std::string TABLE =
    "ZH-CN\tEN\t*comment\r\n"
    "确定\tOK\tbutton\r\n"
    "取消\t\tno translation yet\r\n"
    "确定\tConfirm\tlater row wins\r\n";

TEST_F(LocaleTest, WithoutATableTextsStayAsWrittenAndAreFramedInDebugMode) {
    EXPECT_EQ(i18n("确定"), "确定");
    GameInfo::isDebug = true;
    EXPECT_EQ(i18n("确定"), "**确定**");
    EXPECT_EQ(i18n(""), "****");
}

TEST_F(LocaleTest, TranslatesIntoEnglishFallingBackToTheChineseText) {
    Locale::initialize(TABLE, "en-US");
    EXPECT_EQ(Locale::langCode(), "en");
    EXPECT_EQ(i18n("确定"), "Confirm");
    EXPECT_EQ(i18n("取消"), "取消");
    GameInfo::isDebug = true;
    EXPECT_EQ(i18n("取消"), "取消");
    EXPECT_EQ(i18n("未知"), "**未知**");
}

TEST_F(LocaleTest, TheCodeDefaultsToTheDeviceLanguageAndOnlySimplifiedChineseStays) {
    struct Case {
        const char* language;
        const char* code;
        const char* confirm;
    };
    for (const Case& c :
         {Case{"zh-CN", "zh-cn", "确定"}, Case{"zh-TW", "en", "Confirm"}, Case{"fr-FR", "en", "Confirm"}}) {
        SCOPED_TRACE(c.language);
        runtime::capabilities().language = c.language;
        SystemUtil::resetForTests();
        Locale::initialize(TABLE);
        EXPECT_EQ(Locale::langCode(), c.code);
        EXPECT_EQ(i18n("确定"), c.confirm);
    }
    Locale::setLangCode("zh-cn");
    EXPECT_EQ(i18n("确定"), "确定");
}

TEST_F(LocaleTest, LangItemFallsBackForMissingEmptyOrZeroCells) {
    LangItem item(TabRecord{{"zh-cn", std::string("中")}, {"en", 0.0}, {"ja", std::string("")}, {"de", 7.0}});
    EXPECT_EQ(item.get("en"), "中");
    EXPECT_EQ(item.get("ja"), "中");
    EXPECT_EQ(item.get("ko"), "中");
    EXPECT_EQ(item.get("de"), "7");
    EXPECT_EQ(LangItem().get("en"), "");
}

}  // namespace
}  // namespace dressup
