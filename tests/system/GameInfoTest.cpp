/*
 * Checks the static settings in GameInfo: values derived from other fields, the key=value text
 * they are saved as, and the combined game name. Tests assign the fields directly, then read a
 * derived value or pass text through serialize and unserialize. Since the fields are shared by the
 * whole program, the fixture resets them around each test. The device language comes from the
 * runtime capabilities, which the fixture also restores.
 */
#include <gtest/gtest.h>

#include "runtime/Capabilities.h"
#include "system/GameInfo.h"
#include "system/SystemUtil.h"

namespace dressup {
namespace {

std::vector<std::uint8_t> bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

class GameInfoTest : public ::testing::Test {
protected:
    void SetUp() override { GameInfo::resetForTests(); }
    void TearDown() override {
        GameInfo::resetForTests();
        runtime::capabilities() = runtime::Capabilities();
        // Reset after the capabilities are back to their defaults, so that nothing derived from a
        // test's language carries over.
        SystemUtil::resetForTests();
    }
};

TEST_F(GameInfoTest, DerivesBannerPlacementFromAdPosition) {
    struct Case {
        const char* adPosition;
        const char* v;
        const char* h;
        bool available;
    };
    // The text is split at "-": a third part is ignored, and a missing part reads as empty. An
    // empty half still counts as available, as "-RIGHT" shows; "NONE-NONE" does not.
    const Case cases[] = {
        {"TOP-CENTER", "TOP", "CENTER", true},
        {"NONE-NONE", "NONE", "NONE", false},
        {"BOTTOM-LEFT-X", "BOTTOM", "LEFT", true},
        {"TOP", "TOP", "", true},
        {"-RIGHT", "", "RIGHT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.adPosition);
        GameInfo::adPosition = c.adPosition;
        EXPECT_EQ(GameInfo::bannerV(), c.v);
        EXPECT_EQ(GameInfo::bannerH(), c.h);
        EXPECT_EQ(GameInfo::bannerAvaliable(), c.available);
    }
}

TEST_F(GameInfoTest, FileNameIsTheLastWordOfTheAppId) {
    GameInfo::app_id = "com.maker.game";
    EXPECT_EQ(GameInfo::file_name(), "game");
    GameInfo::app_id = "plain";
    EXPECT_EQ(GameInfo::file_name(), "plain");
    GameInfo::app_id = "ends.";
    EXPECT_EQ(GameInfo::file_name(), "");
}

TEST_F(GameInfoTest, ManagedIdFollowsTheDeviceLanguage) {
    GameInfo::managedID_kesh = "11";
    GameInfo::managedID_tolvi = "22";
    // Only zh-CN selects the kesh id; zh-TW goes with the other languages.
    for (auto [language, expected] : {std::pair{"zh-CN", "11"}, {"zh-TW", "22"}, {"en-US", "22"}}) {
        SCOPED_TRACE(language);
        runtime::capabilities().language = language;
        // Needed after each language change so that SystemUtil works from the new value.
        SystemUtil::resetForTests();
        EXPECT_EQ(GameInfo::managedID(), expected);
    }
}

TEST_F(GameInfoTest, SerializesEveryFieldInItsOrderWithoutAFinalLineFeed) {
    GameInfo::app_id = "com.maker.game";
    GameInfo::name_zh_TW = "繁";
    GameInfo::name_zh_CN = "简";
    GameInfo::name_en = "En";
    GameInfo::AD_ID = "0123456789abcdef0123456789abcdef";
    GameInfo::managedID_kesh = "11";
    GameInfo::managedID_tolvi = "22";
    // Fields not assigned above appear with their reset values. file_name has no field set here:
    // "game" is derived from app_id.
    EXPECT_EQ(GameInfo::serialize(),
              "app_id=com.maker.game\n"
              "name@zh-TW=繁\n"
              "name@zh-CN=简\n"
              "name@en=En\n"
              "file_name=game\n"
              "aspectRatio=portrait\n"
              "ad_id=0123456789abcdef0123456789abcdef\n"
              "ad_provider=default\n"
              "publish_channel=default\n"
              "managed_id_kesh=11\n"
              "managed_id_tolvi=22\n"
              "version=3.0.0\n"
              "joypad_enabled=0\n"
              "joypad_map=W,S,A,D,K,J,U,I,ENTER,SPACE\n"
              "width=480\n"
              "height=800\n"
              "adPosition=TOP-CENTER\n"
              "scaleMode=exactFit");
}

TEST_F(GameInfoTest, UnserializeRestoresWhatSerializeWrote) {
    GameInfo::app_id = "org.other.title";
    GameInfo::name_en = "Other Title";
    GameInfo::pubChannel = "store";
    GameInfo::adPosition = "BOTTOM-LEFT";
    GameInfo::joyPadEnabled = "1";
    GameInfo::contentWidth = "600";
    GameInfo::scaleMode = "noBorder";
    const std::string saved = GameInfo::serialize();
    GameInfo::resetForTests();
    GameInfo::unserialize(bytes(saved));
    // Comparing the whole text also covers the fields left at their defaults.
    EXPECT_EQ(GameInfo::serialize(), saved);
}

TEST_F(GameInfoTest, UnserializeClearsSomeMissingFieldsAndKeepsOthers) {
    // Covers spaces around "=", CRLF line ends, an empty value, and an unknown key whose value
    // holds a second "=".
    GameInfo::unserialize(bytes("version = 9.9\r\napp_id=\r\nscaleMode=showAll\r\nformula=a=b\r\n"));
    EXPECT_EQ(GameInfo::version, "9.9");
    EXPECT_EQ(GameInfo::scaleMode, "showAll");
    // Apart from app_id, which is given as empty, these keys are absent from the text, and absence
    // empties them.
    for (const std::string* cleared :
         {&GameInfo::app_id, &GameInfo::name_zh_TW, &GameInfo::name_zh_CN, &GameInfo::name_en,
          &GameInfo::aspectRatio, &GameInfo::managedID_kesh, &GameInfo::managedID_tolvi})
        EXPECT_EQ(*cleared, "");
    // These keys are absent too, but their fields keep the values from the reset in SetUp.
    EXPECT_EQ(GameInfo::pubChannel, "default");
    EXPECT_EQ(GameInfo::AD_provider, "default");
    EXPECT_EQ(GameInfo::AD_ID, "5f2c8a9e1b7d4c3a9e6f0b2d8c4a1e7f");
    EXPECT_EQ(GameInfo::contentWidth, "480");
    EXPECT_EQ(GameInfo::adPosition, "TOP-CENTER");
    EXPECT_EQ(GameInfo::joyPadSettings, "W,S,A,D,K,J,U,I,ENTER,SPACE");

    // A second "=" inside the value comes back as a space, so "A=B" is read as "A B".
    GameInfo::unserialize(bytes("joypad_map=A=B\n"));
    EXPECT_EQ(GameInfo::joyPadSettings, "A B");
}

TEST_F(GameInfoTest, GameNameRoundTripsAndReadsLanguageCodes) {
    GameInfo::name_en = "Dress";
    GameInfo::name_zh_CN = "换装";
    GameInfo::name_zh_TW = "換裝";
    EXPECT_EQ(GameInfo::getGameName(), "en:Dress\rzh-CN:换装\rzh-TW:換裝");

    // Codes match whatever their case and surrounding spaces, and "cn" means Simplified Chinese.
    // With no Traditional entry, that name takes the Simplified text instead of keeping its old
    // value.
    GameInfo::setGameName("  EN-us :  Party Dress \r cn : 派对 ");
    EXPECT_EQ(GameInfo::name_en, "Party Dress");
    EXPECT_EQ(GameInfo::name_zh_CN, "派对");
    EXPECT_EQ(GameInfo::name_zh_TW, "派对");

    // The later of two entries for one language wins, "england" is taken as English, and text
    // after a second colon is dropped, leaving "Cut". A code without a colon empties its name.
    GameInfo::setGameName("zh-TW:甲\rzh-tw:乙\rfr:Robe\rengland:Cut:Here\rzh-cn");
    EXPECT_EQ(GameInfo::name_zh_TW, "乙");
    EXPECT_EQ(GameInfo::name_en, "Cut");
    EXPECT_EQ(GameInfo::name_zh_CN, "");

    // The Simplified name is empty at this point, so the round trip also covers an entry without
    // text.
    const std::string saved = GameInfo::getGameName();
    GameInfo::resetForTests();
    GameInfo::setGameName(saved);
    EXPECT_EQ(GameInfo::getGameName(), saved);
}

}  // namespace
}  // namespace dressup
