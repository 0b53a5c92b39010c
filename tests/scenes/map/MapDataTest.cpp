/*
 * Checks how the map's data is read: the number of map sections for a number of levels, the
 * placement lines of the buttons and the JSON list of levels. Both parsers are lenient by entry: a
 * bad coordinate becomes zero and a bad level is dropped, each with a log line, while the rest is
 * kept.
 */
#include <gtest/gtest.h>

#include "MapFixture.h"
#include "scenes/map/MapData.h"
#include "scenes/map/WorldMap.h"

namespace maptest {
namespace {

using dressup::parseMapLevels;
using dressup::parsePlacement;

// The cases sit on both sides of each step: 10 levels still fit in 3 sections, and 11, 16 and 21
// each open another.
TEST(MapSections, AtLeastThreeAndOneMorePerFiveLevels) {
    const std::pair<int, int> cases[] = {{0, 3},  {9, 3},  {10, 3}, {11, 4},
                                         {15, 4}, {16, 5}, {20, 5}, {21, 6}};
    for (const auto& [levels, sections] : cases)
        EXPECT_EQ(dressup::WorldMap::sectionCount(levels), sections) << levels << " levels";
}

TEST_F(MapFixture, PlacementLinesAreTrimmedCommentsAndBlanksSkippedAndMissingCoordinatesZero) {
    // Mixes both kinds of line ending and leaves the last line without one. In the "bad" line only
    // x falls back to 0; its y of 7 is still read.
    const auto places = parsePlacement(
        "# the town\r\n"
        "\r\n"
        "  \"buttons/gameroom\",153,  200  \r\n"
        "\t\"buttons/house\", 493.5, 415\n"
        "\"buttons/mart\", 395\n"
        "\"lonely\"\n"
        "\"bad\", twelve, 7\n"
        "   # indented comment\n"
        "\"last\", -3, 1e2");
    // Must stop the test on a mismatch, since the loop below indexes the expected table by the
    // size of the result.
    ASSERT_EQ(places.size(), 6u);
    const struct {
        const char* name;
        float x, y;
    } expected[] = {{"buttons/gameroom", 153, 200},
                    {"buttons/house", 493.5f, 415},
                    {"buttons/mart", 395, 0},
                    {"lonely", 0, 0},
                    {"bad", 0, 7},
                    {"last", -3, 100}};
    for (std::size_t i = 0; i < places.size(); ++i) {
        EXPECT_EQ(places[i].name, expected[i].name);
        EXPECT_FLOAT_EQ(places[i].x, expected[i].x) << expected[i].name;
        EXPECT_FLOAT_EQ(places[i].y, expected[i].y) << expected[i].name;
    }
    EXPECT_TRUE(logged("\"twelve\" is not a number"));
}

TEST_F(MapFixture, TheLevelListKeepsOnlyLevelsWhoseFolderIsAnUpperCaseGuid) {
    // Two of the five entries survive. The others fail for a path, for lower-case letters and for
    // a last group of 11 digits instead of 12. The final entry has no "game" and is expected to
    // get "dress".
    const auto levels = parseMapLevels(
        "[{\"game\":\"dress\",\"res\":\"8D294823-F0A8-45BB-80FA-2A4E1D80FBBA\",\"intro\":\"one\"},"
        "{\"game\":\"dress\",\"res\":\"../../etc\",\"intro\":\"escape\"},"
        "{\"game\":\"dress\",\"res\":\"8d294823-f0a8-45bb-80fa-2a4e1d80fbba\",\"intro\":\"lower\"},"
        "{\"game\":\"dress\",\"res\":\"8D294823-F0A8-45BB-80FA-2A4E1D80FBB\",\"intro\":\"short\"},"
        "{\"res\":\"21AF30B2-9A75-4659-B868-9311A5A7629A\",\"intro\":\"two\"}]");
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].intro, "one");
    EXPECT_EQ(levels[1].res, "21AF30B2-9A75-4659-B868-9311A5A7629A");
    EXPECT_EQ(levels[1].game, "dress");
    EXPECT_TRUE(logged("\"../../etc\" is not a level folder name"));
    // Valid JSON of the wrong kind gives an empty list and a log line.
    EXPECT_TRUE(parseMapLevels("{\"not\": \"a list\"}").empty());
    EXPECT_TRUE(logged("not a JSON array"));
}

}  // namespace
}  // namespace maptest
