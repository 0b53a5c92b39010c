/*
 * Feeds catalogue texts to the reader and checks the records it returns, the step it reached and
 * the lines it logged. Small hand-written texts cover defaults, duplicates and broken input, and
 * the last test reads the baked levels from the application folder. The fixture collects console
 * output through a hook, and tests clear that list wherever lines from an earlier reading could
 * blur the result. PlaceBackground is the last step of a complete reading, so an earlier value
 * tells where a problem stopped it.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>

#include "dressup/catalogue/Catalogue.h"
#include "runtime/Console.h"
#include "runtime/Zip.h"

namespace {

using dressup::Catalogue;
using dressup::ItemPosition;
using dressup::ReadingStep;

// Copies the text byte by byte, so a byte order mark or broken JSON reaches the reader unchanged.
runtime::Bytes bytesOf(const std::string& text) {
    return runtime::Bytes(text.begin(), text.end());
}

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::setConsoleEcho(false);
        hook = runtime::addConsoleHook([this](const std::string& line) { console.push_back(line); });
    }
    // The hook writes into this fixture, so it has to go before the fixture is destroyed.
    void TearDown() override { runtime::removeConsoleHook(hook); }

    Catalogue read(const std::string& text) { return Catalogue::read(bytesOf(text)); }
    // Accepts lines that begin with "CATALOGUE: " and contain the part anywhere, so a test can
    // name the place and the problem without quoting the whole line.
    bool logged(const std::string& part) const {
        for (const auto& line : console)
            if (line.rfind("CATALOGUE: ", 0) == 0 && line.find(part) != std::string::npos) return true;
        return false;
    }

    std::vector<std::string> console;
    runtime::ConsoleHookId hook = 0;
};

// A key needs a lower-case "cat", exactly two digits and an underscore right after them. In
// "catcat01_x" the match starts at the second "cat", and "cat123_4" fails because a third digit
// stands where the underscore should be.
TEST(SlotKey, FirstCatWithTwoDigitsAndAnUnderscore) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"cat02_01", "cat02"},     {"top_cat02_7", "cat02"},   {"catcat01_x", "cat01"},
        {"cat1_01", std::nullopt}, {"cat123_4", std::nullopt}, {"cat01", std::nullopt},
        {"Cat01_1", std::nullopt}, {"x_cat99_", "cat99"},      {"cat07_cat08_", "cat07"},
        {"", std::nullopt}};
    for (const auto& [name, key] : cases) EXPECT_EQ(dressup::slotKey(name), key) << name;
}

TEST_F(CatalogueTest, ReadsRecordsWithByteOrderMarkIntegerPartsAndBuiltInDefaults) {
    // The byte order mark is a separate ordinary literal, because escapes are not processed inside
    // a raw string.
    const std::string text =
        "\xEF\xBB\xBF"
        R"({"avatar": {"x": 95.5, "y": 6}, "unknown": 1, "defaulth": "",
        "defaultc": null, "game": [
        {"icon": "skirt.png", "threshold": 150.9, "data": [
            {"name": "cat02_01", "menu": "m1", "mx": 12.9, "my": -3.5, "x": 1.25, "y": 2}]},
        {"icon": "skirt", "data": [
            {"name": "cat01_01", "menu": "m2", "x": 0, "y": 0},
            {"name": "cat02_01", "menu": "m3", "x": 0, "y": 0}]},
        {"icon": "hat.png", "data": []}]})";
    const Catalogue c = read(text);
    EXPECT_EQ(c.lastStep, ReadingStep::PlaceBackground);
    ASSERT_EQ(c.game.size(), 3u);
    // Whole-number fields are cut towards zero and not rounded: 150.9 becomes 150, 12.9 becomes 12
    // and -3.5 becomes -3. The positions x and y keep their fractions.
    EXPECT_EQ(c.game[0].threshold, 150);
    EXPECT_EQ(c.game[1].threshold, 0);
    EXPECT_EQ(c.game[0].data[0].mx, 12);
    EXPECT_EQ(c.game[0].data[0].my, -3);
    EXPECT_FLOAT_EQ(c.game[0].data[0].x, 1.25f);
    // A number that is absent, such as mx or threshold here, reads as 0.
    EXPECT_EQ(c.game[1].data[0].mx, 0);
    EXPECT_TRUE(c.game[2].data.empty());
    EXPECT_EQ(c.avatar, (engine::Point{95.5f, 6}));
    EXPECT_FALSE(c.headmask);
    // Empty and null defaults count as absent.
    EXPECT_EQ(c.defaultc, "cat02_01");
    EXPECT_EQ(c.defaulth, "cat01_01");
    // The same name in two categories: the lookup finds the lower category index.
    EXPECT_EQ(c.findItem("cat02_01"), (ItemPosition{0, 0}));
    EXPECT_EQ(c.findItem("cat01_01"), (ItemPosition{1, 0}));
    EXPECT_FALSE(c.findItem("nothing"));
    // The line gives the place of the later duplicate first and then the earlier place that the
    // lookup will find.
    EXPECT_TRUE(logged("category 1, item 1, key \"name\": \"cat02_01\" is also category 0, item 0"));
    EXPECT_TRUE(logged("category 1, key \"icon\": \"skirt\" does not end in .png"));
    // A duplicate is reported but not dropped, so the second cat02_01 can still be reached by its
    // indexes.
    EXPECT_EQ(c.item(1, 1)->menu, "m3");
    // An index past the end or below zero gives null, so callers have to test the pointer.
    EXPECT_EQ(c.item(1, 2), nullptr);
    EXPECT_EQ(c.item(-1, 0), nullptr);
}

TEST_F(CatalogueTest, ProblemsNameTheirPlaceAndStopTheReadingWhereTheyLie) {
    // Pairs a text with the step that reading must reach and a part of the line it must log.
    struct Case {
        std::string text;
        ReadingStep lastStep;
        std::string line;
    };
    // Valid fragments shared by the cases, so that each text goes wrong only where the case
    // intends.
    const std::string avatar = R"("avatar": {"x": 1, "y": 2})";
    const std::string item = R"({"name": "cat01_01", "menu": "m", "x": 0, "y": 0})";
    // Problems differ in weight. A category without data ends the reading at KeepHeadmask, while
    // an item without a menu is logged and the reading still reaches PlaceBackground. The "shoe"
    // text appears twice because it has two problems, and both must be logged.
    const std::vector<Case> cases = {
        {"{not json", ReadingStep::Parse, "not valid JSON"},
        {"[1, 2]", ReadingStep::Parse, "not a JSON object"},
        {"{" + avatar + "}", ReadingStep::Parse, "key \"game\": missing"},
        {R"({"game": {}, )" + avatar + "}", ReadingStep::Parse, "key \"game\": not an array"},
        {R"({"game": []})", ReadingStep::KeepGame, "key \"avatar\": missing"},
        {R"({"game": [], "avatar": {"x": "a", "y": 2}})", ReadingStep::KeepGame,
         "key \"avatar\": not an object"},
        {R"({"game": [{"icon": "a.png", "data": [)" + item + R"(]}, {"icon": "b.png"}], )" + avatar + "}",
         ReadingStep::KeepHeadmask, "category 1, key \"data\": missing"},
        {R"({"game": [{"data": [)" + item + R"(]}], )" + avatar + "}", ReadingStep::DressDefaults,
         "category 0, key \"icon\": missing"},
        {R"({"game": [{"icon": "a.png", "data": [{"name": "cat01_01", "x": 0, "y": 0}]}], )" + avatar + "}",
         ReadingStep::PlaceBackground, "category 0, item 0, key \"menu\": missing"},
        {R"({"game": [{"icon": "a.png", "data": [{"name": "shoe", "menu": "m", "x": 0}]}], )" + avatar + "}",
         ReadingStep::PlaceBackground, "category 0, item 0, key \"name\": \"shoe\" has no slot key"},
        {R"({"game": [{"icon": "a.png", "data": [{"name": "shoe", "menu": "m", "x": 0}]}], )" + avatar + "}",
         ReadingStep::PlaceBackground, "category 0, item 0, key \"y\": missing"},
        {R"({"game": [{"icon": "a.png", "threshold": "high", "data": []}], )" + avatar + "}",
         ReadingStep::PlaceBackground, "category 0, key \"threshold\": not a number"},
        {R"({"game": [], "headmask": [1], )" + avatar + "}", ReadingStep::PlaceBackground,
         "key \"headmask\": not an object"},
        {R"({"game": [], "defaultc": "gown", )" + avatar + "}", ReadingStep::PlaceBackground,
         "default item \"gown\" is no item's name"},
    };
    for (const auto& c : cases) {
        // Without clearing, a line logged for an earlier case could satisfy this one.
        console.clear();
        const Catalogue catalogue = read(c.text);
        EXPECT_EQ(catalogue.lastStep, c.lastStep) << c.text;
        EXPECT_TRUE(logged(c.line)) << c.text << "\nexpected a line with: " << c.line;
    }
}

TEST_F(CatalogueTest, MissingTexturesAreReportedWithTheirPlace) {
    const Catalogue c = read(R"({"avatar": {"x": 0, "y": 0}, "game": [
        {"icon": "tab.png", "data": [{"name": "cat01_01", "menu": "icon1", "x": 0, "y": 0},
                                     {"name": "cat01_02", "menu": "icon2", "x": 0, "y": 0}]},
        {"icon": "none", "data": []}]})");
    const std::set<std::string> present = {"hero", "tab", "cat01_01", "icon1", "icon2"};
    // Reading has already logged that "none" lacks the .png ending. That line must go before the
    // single missing-texture line is counted below.
    console.clear();
    // The caller decides through the predicate whether a texture exists, and the result is the
    // number of missing ones. The icon "tab.png" is looked up as "tab".
    EXPECT_EQ(c.reportMissingTextures([&](const std::string& n) { return present.count(n) != 0; }), 1);
    EXPECT_TRUE(logged("category 0, item 1, key \"name\": texture \"cat01_02\" is not in the level bundle"));
    EXPECT_EQ(console.size(), 1u);  // a tab without ".png" has no texture to miss
}

// Every baked level of the game reads to its end, names only textures of its own bundle and wears its
// defaults.
TEST_F(CatalogueTest, EveryBakedLevelReadsCompletelyWithAllItsTextures) {
    const std::filesystem::path app(DRESSUP_APP_DIR);
    // Level folders are recognised by a name in upper-case GUID form. The whole name has to match,
    // so other entries of the application folder are passed over.
    const std::regex guid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    int levels = 0;
    if (std::filesystem::exists(app))
        for (const auto& entry : std::filesystem::directory_iterator(app)) {
            if (!std::regex_match(entry.path().filename().string(), guid)) continue;
            std::ifstream in(entry.path() / "work.qdr", std::ios::binary);
            // The extra parentheses around the first iterator keep this line from being parsed as
            // a function declaration.
            runtime::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string error;
            auto zip = runtime::ZipArchive::open(std::move(bytes), error);
            ASSERT_TRUE(zip) << entry.path() << ": " << error;
            runtime::Bytes catalogue;
            std::set<std::string> textures;
            auto entries = zip->readAll(error);
            ASSERT_TRUE(entries) << entry.path() << ": " << error;
            for (const auto& e : *entries) {
                if (e.name == "_g") catalogue = e.bytes;
                // The size test asks for at least one character before the seven of "alt.xml".
                // Names from several atlases of a bundle gather in one set.
                if (e.name.size() > 7 && e.name.ends_with("alt.xml")) {
                    pugi::xml_document doc;
                    ASSERT_TRUE(doc.load_buffer(e.bytes.data(), e.bytes.size()));
                    for (auto sub : doc.child("TextureAtlas").children("SubTexture"))
                        textures.insert(sub.attribute("name").as_string());
                }
            }
            // Emptied for each level, so the check for an empty console below concerns this
            // level's reading and texture report.
            console.clear();
            const Catalogue c = Catalogue::read(catalogue);
            EXPECT_EQ(c.lastStep, ReadingStep::PlaceBackground) << entry.path();
            EXPECT_EQ(c.reportMissingTextures([&](const std::string& n) { return textures.count(n) != 0; }),
                      0);
            // Both default items, whether written in the level or filled in by the reader, must be
            // found among its items.
            EXPECT_TRUE(c.findItem(c.defaultc) && c.findItem(c.defaulth)) << entry.path();
            EXPECT_TRUE(console.empty()) << entry.path() << ": " << (console.empty() ? "" : console.front());
            ++levels;
        }
    // A missing folder or one without levels leads to a skip. Once a single level is present, the
    // full set of ten is required, so a partly baked folder fails.
    if (levels == 0) GTEST_SKIP() << "no baked levels in " << app;
    EXPECT_EQ(levels, 10);
}

}  // namespace
