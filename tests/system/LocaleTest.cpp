/*
 * Checks how texts and pictures are chosen for a language. Tables enter either through
 * Locale::initialize, with all languages as columns of one text, or through addTable, with one
 * language per text; i18n then looks up the Chinese original in the language in use. Other tests
 * cover the choice of language from the device's code, the asset suffixes that follow from it, and
 * the fallback inside a LangItem. Locale, GameInfo and the capabilities are program-wide, so the
 * fixture resets them after each test.
 */
#include <gtest/gtest.h>

#include "runtime/AssetVariants.h"
#include "runtime/Capabilities.h"
#include "runtime/EmbeddedAssets.h"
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

// Columns are split by tabs and the header names their languages. 取消 has an empty English cell,
// and 确定 occurs twice, so a lookup must give "Confirm" and not "OK".
const std::string TABLE =
    "ZH-CN\tEN\t*comment\r\n"
    "确定\tOK\tbutton\r\n"
    "取消\t\tno translation yet\r\n"
    "确定\tConfirm\tlater row wins\r\n";

TEST_F(LocaleTest, WithoutATableTextsStayAsWrittenAndAreFramedInDebugMode) {
    EXPECT_EQ(i18n("确定"), "确定");
    GameInfo::isDebug = true;
    EXPECT_EQ(i18n("确定"), "**确定**");
    // The frame is put around the empty text too, which leaves just the four asterisks.
    EXPECT_EQ(i18n(""), "****");
}

TEST_F(LocaleTest, TranslatesIntoEnglishFallingBackToTheChineseText) {
    Locale::initialize(TABLE, "en-US");
    EXPECT_EQ(Locale::langCode(), "en");
    EXPECT_EQ(i18n("确定"), "Confirm");
    EXPECT_EQ(i18n("取消"), "取消");
    GameInfo::isDebug = true;
    // A row that exists but lacks a translation is not framed; only a text absent from the table
    // is.
    EXPECT_EQ(i18n("取消"), "取消");
    EXPECT_EQ(i18n("未知"), "**未知**");
}

TEST_F(LocaleTest, TheCodeDefaultsToTheDeviceLanguageAndOnlySimplifiedChineseStays) {
    struct Case {
        const char* language;
        const char* code;
        const char* confirm;
    };
    // zh-TW gets English, not the Simplified original.
    for (const Case& c :
         {Case{"zh-CN", "zh-cn", "确定"}, Case{"zh-TW", "en", "Confirm"}, Case{"fr-FR", "en", "Confirm"}}) {
        SCOPED_TRACE(c.language);
        runtime::capabilities().language = c.language;
        SystemUtil::resetForTests();
        Locale::initialize(TABLE);
        EXPECT_EQ(Locale::langCode(), c.code);
        EXPECT_EQ(i18n("确定"), c.confirm);
    }
    // Switching the code afterwards needs no second initialize.
    Locale::setLangCode("zh-cn");
    EXPECT_EQ(i18n("确定"), "确定");
}

// The translators' tables: one file per language, comments, either line ending, "\n" for a break, and
// every bad line named while the good ones are kept.
TEST_F(LocaleTest, LanguageTablesAreReadLineByLineAndReportTheirBadLines) {
    const Locale::TableResult en = Locale::addTable(
        "# English\n"
        "zh-cn\ten\r\n"
        "确定\tOK \"now\"\r\n"
        "\n"
        "两行\tTwo\\nlines\n"
        "没有译文\n"
        "\tno Chinese\n"
        "空的\t\n"
        "取消\tCancel");
    EXPECT_EQ(en.code, "en");
    EXPECT_EQ(en.texts, 3u);
    EXPECT_EQ(en.errors, (std::vector<std::string>{"line 6: expected \"CHINESE<TAB>TRANSLATION\"",
                                                   "line 7: expected \"CHINESE<TAB>TRANSLATION\"",
                                                   "line 8: expected \"CHINESE<TAB>TRANSLATION\""}));
    Locale::useLanguage("en");
    EXPECT_EQ(i18n("确定"), "OK \"now\"");
    EXPECT_EQ(i18n("两行"), "Two\nlines");
    EXPECT_EQ(i18n("取消"), "Cancel");

    // A third language adds its column; where it has no text, English stands in before the Chinese.
    const Locale::TableResult fr = Locale::addTable("zh-cn\tfr\n确定\tD'accord\n新的\tNouveau\n");
    EXPECT_EQ(fr.code, "fr");
    Locale::useLanguage("fr");
    EXPECT_EQ(i18n("确定"), "D'accord");
    EXPECT_EQ(i18n("取消"), "Cancel");
    EXPECT_EQ(i18n("新的"), "Nouveau");
    Locale::useLanguage("en");
    // 新的 exists only in the French table, so English falls back to the Chinese original.
    EXPECT_EQ(i18n("新的"), "新的");
    Locale::useLanguage("zh-cn");
    EXPECT_EQ(i18n("确定"), "确定");

    const Locale::TableResult broken = Locale::addTable("en\tzh-cn\n确定\tOK\n");
    EXPECT_TRUE(broken.code.empty());
    EXPECT_EQ(broken.errors, (std::vector<std::string>{"line 1: the header must be \"zh-cn<TAB>CODE\""}));
}

TEST_F(LocaleTest, TheDeviceLanguageChoosesAmongTheTablesAndElseEnglish) {
    struct Case {
        const char* device;
        std::vector<std::string> tables;
        const char* shown;
    };
    // The full code is tried before its first part: pt-BR takes "pt-br", while pt-PT falls back to
    // "pt". An underscore works like a hyphen. Chinese other than zh-CN gets English even when a
    // "zh" table exists, and English is also the answer when there are no tables.
    const std::vector<Case> cases = {
        {"zh-CN", {"en"}, "zh-cn"},
        {"zh-cn", {}, "zh-cn"},
        {"en-US", {"en"}, "en"},
        {"en-GB", {}, "en"},
        {"zh-TW", {"en", "fr"}, "en"},
        {"zh-HK", {"en", "zh"}, "en"},
        {"fr-FR", {"en", "fr"}, "fr"},
        {"fr_CA", {"fr"}, "fr"},
        {"pt-BR", {"pt", "pt-br"}, "pt-br"},
        {"pt-PT", {"pt", "pt-br"}, "pt"},
        {"de-DE", {"en", "fr"}, "en"},
        {"", {"en"}, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(Locale::chooseLanguage(c.device, c.tables), c.shown);
    }
}

// Pictures with words follow the language: its twin, then the English one, then the plain (Chinese) one.
TEST_F(LocaleTest, TheLanguageInUseChoosesThePicturesTwins) {
    runtime::EmbeddedAssets::add({"button", "image", nullptr});
    runtime::EmbeddedAssets::add({"button@en", "image", nullptr});
    runtime::EmbeddedAssets::add({"sign", "image", nullptr});
    // The name of the asset returned shows which twin was picked.
    const auto chosen = [](const std::string& name) { return runtime::EmbeddedAssets::get(name)->name; };
    Locale::useLanguage("fr");
    // The order is the search order: there is no "button@fr", so "@en" is tried next.
    EXPECT_EQ(runtime::AssetVariants::get(), (std::vector<std::string>{"@fr", "@en"}));
    EXPECT_EQ(chosen("button"), "button@en");
    EXPECT_EQ(chosen("sign"), "sign");
    Locale::useLanguage("en");
    EXPECT_EQ(chosen("button"), "button@en");
    Locale::useLanguage("zh-cn");
    EXPECT_EQ(chosen("button"), "button");
    // A name that already carries a suffix is found as it is, even in Chinese.
    EXPECT_EQ(chosen("button@en"), "button@en");
    // The fixture does not clear the embedded assets, so the test does.
    runtime::EmbeddedAssets::clear();
}

TEST_F(LocaleTest, LangItemFallsBackForMissingEmptyOrZeroCells) {
    // A numeric 0 counts as missing, like an empty string or an absent language, and falls back to
    // the zh-cn cell. Other numbers are turned into text, so 7.0 gives "7".
    LangItem item(TabRecord{{"zh-cn", std::string("中")}, {"en", 0.0}, {"ja", std::string("")}, {"de", 7.0}});
    EXPECT_EQ(item.get("en"), "中");
    EXPECT_EQ(item.get("ja"), "中");
    EXPECT_EQ(item.get("ko"), "中");
    EXPECT_EQ(item.get("de"), "7");
    EXPECT_EQ(LangItem().get("en"), "");
}

}  // namespace
}  // namespace dressup
