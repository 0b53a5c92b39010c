// Level baking and checking: coordinates from crops, generated icons, bundle layout, and the catalogue
// problems a level maker must be told about, each naming what is wrong.
#include "Fixtures.h"

#include "common/Catalogue.h"
#include "common/Image.h"
#include "common/Level.h"
#include "common/ZipWriter.h"

#include <gtest/gtest.h>
#include <webp/decode.h>
#include <pugixml.hpp>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>

using namespace toolstest;

namespace {

// Bakes small levels written to temporary folders and reads the results back: the catalogue from
// the bundle's "_g" member, region places and sizes from the atlas XML, and colours from the
// decoded WebP page. Most tests call the bake in process through this helper, which passes the
// hero separately because it lies outside the level folder; the last one runs the qdrpack program
// and judges its exit code, output and files. Broken levels are described by a table of cases,
// each naming the place and words its report must contain.
bake::LevelOutput bakeFixture(const fs::path& root, const fs::path& dir) {
    bake::LevelOptions options;
    options.hero = root / "hero" / "hero.svg";
    return bake::bakeLevel(dir, options);
}

// Gives lookup by name but loses the order in the zip, so a test of the order has to call readZip
// itself. Of two members with one name the later wins. The move is only a cast until the
// assignment runs, so the name is still whole when it serves as the key.
std::map<std::string, bake::ZipMember> membersByName(const std::vector<std::uint8_t>& bundle) {
    std::map<std::string, bake::ZipMember> byName;
    for (bake::ZipMember& m : bake::readZip(bundle)) byName[m.name] = std::move(m);
    return byName;
}

// Returns a 0 x 0 image when the header cannot be read, so a comparison with real pixels fails
// instead of reading an unset size. The rows are packed without padding, hence a stride of w * 4
// bytes.
bake::Image decodeWebp(const std::vector<std::uint8_t>& bytes) {
    int w = 0, h = 0;
    if (!WebPGetInfo(bytes.data(), bytes.size(), &w, &h)) return bake::Image(0, 0);
    bake::Image image(w, h);
    WebPDecodeRGBAInto(bytes.data(), bytes.size(), image.rgba.data(), image.rgba.size(), w * 4);
    return image;
}

TEST(LevelBundle, AtlasPagesAreLosslessWebpThatKeepEveryPixel) {
    // Colours under fully transparent pixels survive too: a page is the packer's pixels exactly.
    bake::Image page(3, 2);
    // The third pixel is blue with alpha 0 and the fourth is 18, 52, 86 with alpha 0. A WebP
    // encoder that drops colour under transparent pixels, as libwebp does unless told to be exact,
    // would change both.
    page.rgba = {255, 0,  0,  255, 0,   255, 0,   128, 0,   0,   255, 0,
                 18,  52, 86, 0,   171, 205, 239, 64,  255, 255, 255, 255};
    const auto webp = bake::encodeWebpLossless(page);
    EXPECT_EQ(decodeWebp(webp).rgba, page.rgba);
}

}  // namespace

TEST(LevelBundle, PlacesCroppedPicturesRelativeToTheCroppedHero) {
    const fs::path root = freshFolder("level-ok");
    const bake::LevelOutput level = bakeFixture(root, writeLevel(root, validCatalogue()));
    ASSERT_TRUE(level.problems.empty()) << bake::describe(level.problems);

    const auto members = membersByName(level.bundle);
    // Read a second time as a list, because the map sorts by name and cannot show which member
    // came first.
    const auto order = bake::readZip(level.bundle);
    ASSERT_EQ(order.front().name, "_g");
    // Text members are compressed, while the WebP page, already compressed by its own format, is
    // stored as it is.
    EXPECT_FALSE(members.at("_g").stored);
    EXPECT_TRUE(members.at("itemstxt.webp").stored);
    EXPECT_FALSE(members.at("itemsalt.xml").stored);

    const auto& g = members.at("_g").bytes;
    const nlohmann::json catalogue = nlohmann::json::parse(g.begin(), g.end());
    const nlohmann::json& dress = catalogue["game"][0]["data"][0];
    // Dress crop (140, 300) less hero crop (100, 50), in display units.
    EXPECT_DOUBLE_EQ(dress["x"].get<double>(), 40 / 1.6);
    // 300 - 50 = 250 px, and 1.6 px make one display unit, so the dress stands 156.25 units below
    // the hero's top.
    EXPECT_DOUBLE_EQ(dress["y"].get<double>(), 250 / 1.6);
    const nlohmann::json& hair = catalogue["game"][0]["data"][1];
    EXPECT_DOUBLE_EQ(hair["x"].get<double>(), 20 / 1.6);
    // The hair starts at row 40, above the hero's crop at row 50, so its place is negative: -10
    // px, or -6.25 units. Clamping at zero would push the hair down.
    EXPECT_DOUBLE_EQ(hair["y"].get<double>(), -10 / 1.6);
    // The canvas stands at (95, 0); the cropped hero starts 100 px, 50 px into it.
    EXPECT_DOUBLE_EQ(catalogue["avatar"]["x"].get<double>(), 95 + 100 / 1.6);
    // The catalogue put the canvas at y 0, so only the crop counts: 50 px are 31.25 units.
    EXPECT_DOUBLE_EQ(catalogue["avatar"]["y"].get<double>(), 50 / 1.6);
    // The head mask drawn on the canvas at (180, 80): in hero-texture pixels.
    EXPECT_EQ(catalogue["headmask"]["x"], 80);
    // 80 - 50 = 30, left in pixels and not divided by 1.6 like the places above.
    EXPECT_EQ(catalogue["headmask"]["y"], 30);
    // Two icons in one row, 72 apart, centred in the 450-unit strip (their 120 px cards show at 76 units).
    EXPECT_EQ(hair["mx"].get<int>() - dress["mx"].get<int>(), 72);
    // The left margin must equal the right one. With the second icon 72 further on, the row is 72
    // + 76 = 148 units wide, which puts the icons at 151 and 223 and leaves 151 on the right.
    EXPECT_EQ(dress["mx"].get<int>(), 450 - (hair["mx"].get<int>() + 76));
    EXPECT_EQ(dress["my"], hair["my"]);

    pugi::xml_document atlas;
    const auto& xml = members.at("itemsalt.xml").bytes;
    ASSERT_TRUE(atlas.load_buffer(xml.data(), xml.size()));
    // The atlas has to name its page exactly as the bundle's member is called, or the two could
    // not be matched.
    EXPECT_STREQ(atlas.child("TextureAtlas").attribute("imagePath").value(), "itemstxt.webp");
    std::map<std::string, std::array<int, 2>> sizes;
    for (const pugi::xml_node sub : atlas.child("TextureAtlas").children("SubTexture")) {
        // Cropped regions keep no record of the canvas they came from; the catalogue's x and y
        // carry the offset instead.
        EXPECT_TRUE(sub.attribute("frameX").empty())
            << "level regions carry no frame: " << sub.attribute("name").value();
        sizes[sub.attribute("name").value()] = {sub.attribute("width").as_int(),
                                                sub.attribute("height").as_int()};
    }
    EXPECT_EQ(sizes.at("hero"), (std::array<int, 2>{280, 1000}));
    EXPECT_EQ(sizes.at("cat02_01"), (std::array<int, 2>{200, 400}));
    // The fixture supplies no icon picture, so this region can only come from the bake's own icon
    // drawing.
    EXPECT_EQ(sizes.at("icon_cat02_01"), (std::array<int, 2>{120, 120}));
    // A tab picture keeps its whole 56 px canvas, although its rectangle covers only 48 px of it.
    EXPECT_EQ(sizes.at("tab_dress"), (std::array<int, 2>{56, 56}));

    std::map<std::string, std::vector<std::uint8_t>> files(level.files.begin(), level.files.end());
    // These files are delivered beside the bundle, not inside it.
    ASSERT_EQ(files.size(), 3u);
    // A JPEG file starts with the byte 0xFF.
    EXPECT_EQ(files.at("bg.jpg")[0], 0xFF);
    // The mask is cropped to its 120 px rectangle, which is why the catalogue must carry its
    // place.
    EXPECT_EQ(bake::decodePng(files.at("headmask.png")).width, 120);
    fs::remove_all(root);
}

TEST(LevelBundle, GeneratedIconsOfAnyCategoryLengthFitTheNarrowStrip) {
    struct Case {
        int items;
        int card;      ///< px; over 80 the item list shows it at 76 units, otherwise at its own size
        // Pitch is counted from one icon's left edge to the next one's. Seven cards of 56 at pitch
        // 60 make a row of 6 * 60 + 56 = 416 units, leaving 17 at each end of the 450. Nine cards
        // get a range of 47 to 48, since whole-unit places need not be evenly spaced.
        int minPitch;  ///< whole units between neighbours' places
        int maxPitch;
    };
    // Six share the large cards; seven and eight get smaller ones that still stand apart; nine spread over
    // the row.
    for (const Case c :
         {Case{6, 120, 72, 72}, Case{7, 56, 60, 60}, Case{8, 49, 53, 53}, Case{9, 48, 47, 48}}) {
        SCOPED_TRACE(std::to_string(c.items) + " icons");
        const fs::path root = freshFolder("level-long-" + std::to_string(c.items));
        nlohmann::json catalogue = validCatalogue();
        // A reference into the catalogue, so items pushed through it below also appear in the
        // catalogue that is written back.
        nlohmann::json& data = catalogue["game"][0]["data"];
        const fs::path dir = writeLevel(root, catalogue);
        // The fixture already holds two items, so counting starts at 2. The names are built with a
        // fixed 0 before the digit, which fits counts up to ten.
        for (int i = 2; i < c.items; ++i) {
            const std::string name = "cat03_0" + std::to_string(i);
            writeText(dir / "items" / (name + ".svg"), rectSvg(480, 1104, 150, 300 + i, 100, 100));
            data.push_back(item(name, "icon_" + name));
        }
        // The level file was written with only two items. It is read back and only its catalogue
        // replaced, so that the guid, theme and intro stay as the fixture made them.
        nlohmann::json level = nlohmann::json::parse(std::ifstream(dir / "level.json"));
        level["catalogue"] = catalogue;
        writeText(dir / "level.json", level.dump());
        const bake::LevelOutput out = bakeFixture(root, dir);
        ASSERT_TRUE(out.problems.empty()) << bake::describe(out.problems);
        const auto members = membersByName(out.bundle);
        const auto& xml = members.at("itemsalt.xml").bytes;
        pugi::xml_document atlas;
        atlas.load_buffer(xml.data(), xml.size());
        const pugi::xml_node region =
            atlas.child("TextureAtlas").find_child_by_attribute("name", "icon_cat02_01");
        ASSERT_TRUE(region);
        EXPECT_EQ(region.attribute("width").as_int(), c.card);
        EXPECT_EQ(region.attribute("height").as_int(), c.card);

        const auto& g = members.at("_g").bytes;
        const nlohmann::json baked = nlohmann::json::parse(g.begin(), g.end());
        const nlohmann::json& items = baked["game"][0]["data"];
        ASSERT_EQ(items.size(), static_cast<std::size_t>(c.items));
        // A 120 px card takes up 76 units in the row; the smaller cards take as many units as they
        // have pixels.
        const int shown = c.card > 80 ? 76 : c.card;
        for (std::size_t i = 1; i < items.size(); ++i) {
            const int pitch = items[i]["mx"].get<int>() - items[i - 1]["mx"].get<int>();
            EXPECT_GE(pitch, c.minPitch) << "after icon " << i - 1;
            EXPECT_LE(pitch, c.maxPitch) << "after icon " << i - 1;
        }
        const int left = items.front()["mx"].get<int>();
        // Six large cards span 5 * 72 + 76 = 436 units, which leaves 14 to share, 7 on each side.
        const int right = 450 - (items.back()["mx"].get<int>() + shown);
        EXPECT_GE(left, 4);
        EXPECT_GE(right, 4);
        // Places are whole units, so an odd remainder cannot be halved exactly and one unit of
        // difference is allowed.
        EXPECT_LE(std::abs(left - right), 1) << "the row is centred in the 450-unit strip";
        EXPECT_GE(items.front()["my"].get<int>(), 0);
        EXPECT_LE(items.front()["my"].get<int>() + shown, 110);

        if (c.card > 80) {
            // The large card's body is drawn inset, so that neighbours 72 apart stand clear of each other
            // although each picture shows at 76 units.
            const bake::Image page = decodeWebp(members.at("itemstxt.webp").bytes);
            // The region's corner on the page; the offsets below are counted from it, not from the
            // page's own corner.
            const int x = region.attribute("x").as_int(), y = region.attribute("y").as_int();
            const int mid = c.card / 2;
            // Pictures 76 units wide at pitch 72 overlap by 4 units, about 6.3 px of the 120 px
            // card, or just over 3 px for each neighbour. A transparent column at 4 px shows that
            // the margin is wide enough.
            EXPECT_EQ(page.pixel(x + 4, y + mid)[3], 0) << "transparent margin";
            EXPECT_EQ(page.pixel(x + mid, y + c.card - 5)[3], 0) << "transparent margin";
            // This bounds the margin from the other side: by 14 px in, the card must be fully
            // opaque.
            EXPECT_EQ(page.pixel(x + 14, y + mid)[3], 255) << "the card's body";
        }
        fs::remove_all(root);
    }
}

TEST(LevelBundle, GeneratedIconCardsOutlineTheItemAndGiveLightItemsADeeperCard) {
    const fs::path root = freshFolder("level-icon-cards");
    nlohmann::json catalogue = validCatalogue();
    nlohmann::json& data = catalogue["game"][0]["data"];
    data.push_back(item("cat03_01", "icon_cat03_01"));
    data.push_back(item("cat08_01", "icon_cat08_01"));
    const fs::path dir = writeLevel(root, catalogue);
    // A white blouse, and a bag whose card picture (without the hand that holds it) differs from its worn
    // one.
    writeText(dir / "items" / "cat03_01.svg", rectSvg(480, 1104, 140, 300, 200, 400, "#FFFFFF"));
    // The worn picture is red and the card picture green at the same place and size, so colour
    // alone tells which one the bake used.
    writeText(dir / "items" / "cat08_01.svg", rectSvg(480, 1104, 140, 300, 200, 400, "#FF0000"));
    writeText(dir / "cards" / "cat08_01.svg", rectSvg(480, 1104, 140, 300, 200, 400, "#00FF00"));
    const bake::LevelOutput out = bakeFixture(root, dir);
    ASSERT_TRUE(out.problems.empty()) << bake::describe(out.problems);
    const auto members = membersByName(out.bundle);
    const auto& xml = members.at("itemsalt.xml").bytes;
    pugi::xml_document atlas;
    atlas.load_buffer(xml.data(), xml.size());
    const bake::Image page = decodeWebp(members.at("itemstxt.webp").bytes);
    // Reads one page pixel at an offset from the named region's corner. A missing region is
    // reported without stopping; its empty attributes then read as 0, so the pixel comes from near
    // the page's corner.
    const auto at = [&](const char* icon, int dx, int dy) {
        const pugi::xml_node region = atlas.child("TextureAtlas").find_child_by_attribute("name", icon);
        EXPECT_TRUE(region) << icon;
        const std::uint8_t* p =
            page.pixel(region.attribute("x").as_int() + dx, region.attribute("y").as_int() + dy);
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    // Each 200 x 400 item fills 90 px of the 120 px card's height: 45 x 90 px in its middle, x 37.5 to 82.5.
    EXPECT_EQ(at("icon_cat02_01", 14, 60), (std::array<int, 4>{0xFF, 0xF6, 0xEC, 255})) << "cream card";
    // The white item gets this blue-grey card, since it would hardly show against the cream one.
    EXPECT_EQ(at("icon_cat03_01", 14, 60), (std::array<int, 4>{0xD9, 0xE6, 0xF5, 255})) << "deeper card";
    EXPECT_EQ(at("icon_cat03_01", 60, 60), (std::array<int, 4>{0xFF, 0xFF, 0xFF, 255})) << "the white item";
    for (const char* icon : {"icon_cat02_01", "icon_cat03_01"}) {
        // Just outside the item's left edge: the ink contour, far darker than either card.
        const std::array<int, 4> rim = at(icon, 36, 60);
        // Cream has red 255 and green 246, the deeper card 217 and 230, so a value below 200 in
        // both cannot be either card, nor the white item.
        EXPECT_LT(rim[0], 0xC8) << icon;
        EXPECT_LT(rim[1], 0xC8) << icon;
    }
    EXPECT_EQ(at("icon_cat08_01", 60, 60), (std::array<int, 4>{0, 0xFF, 0, 255})) << "the card picture";
    // The card picture is also a texture of its own, cropped, for the worn-items column.
    EXPECT_EQ(at("card_cat08_01", 100, 200), (std::array<int, 4>{0, 0xFF, 0, 255}));
    // A width of 200 is the cropped item itself, neither the 480 px canvas nor a 120 px icon.
    EXPECT_EQ(atlas.child("TextureAtlas")
                  .find_child_by_attribute("name", "card_cat08_01")
                  .attribute("width")
                  .as_int(),
              200);
    fs::remove_all(root);
}

struct BrokenCase {
    // Becomes part of both the test's name and its temporary folder's name, so it must be unique
    // and hold only letters, digits and underscores, as GoogleTest requires.
    const char* title;
    std::function<void(nlohmann::json&, const fs::path& dir)> breakIt;  ///< before the fixture is written
    // Part of the problem's place, not necessarily all of it.
    const char* place;
    // May be found in the place or in the message, as the two are searched joined together.
    const char* mentions;
    // Empty by default, and the test then skips it.
    std::function<void(const fs::path& root, const fs::path& dir)> breakFiles = {};  ///< after
};

class BrokenLevel : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenLevel, IsReportedWithItsPlaceAndName) {
    const BrokenCase& c = GetParam();
    const fs::path root = freshFolder(std::string("broken-") + c.title);
    nlohmann::json catalogue = validCatalogue();
    // The same folder writeLevel will return, worked out beforehand because breakIt may need to
    // add pictures to it.
    const fs::path dir = root / "levels" / "01-test";
    // The order matters: breakIt changes the catalogue before writeLevel saves it, and the files
    // it adds stay, since writeLevel clears nothing. breakFiles has to come last, or writeLevel
    // would restore the pictures it spoils or removes.
    c.breakIt(catalogue, dir);
    writeLevel(root, catalogue);
    if (c.breakFiles) c.breakFiles(root, dir);
    const bake::LevelOutput out = bakeFixture(root, dir);
    const std::string report = bake::describe(out.problems);
    bool found = false;
    for (const bake::Problem& p : out.problems) {
        // One and the same problem must match both place and words. Further problems are allowed,
        // because one fault may cause several.
        found = found || (p.place.find(c.place) != std::string::npos &&
                          (p.place + p.message).find(c.mentions) != std::string::npos);
    }
    EXPECT_TRUE(found) << "expected a problem at " << c.place << " naming " << c.mentions << ", got:\n"
                       << report;
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenLevel,
    ::testing::Values(
        BrokenCase{"missing_texture",
                   [](nlohmann::json& c, const fs::path&) {
                       // The fixture's catalogue has items 0 and 1, so a pushed item is reported
                       // as data[2]. No picture is written for this one.
                       c["game"][0]["data"].push_back(item("cat04_01", "icon_x"));
                   },
                   "game[0].data[2].name", "cat04_01"},
        BrokenCase{"duplicate_name",
                   [](nlohmann::json& c, const fs::path&) {
                       c["game"][0]["data"].push_back(item("cat02_01", "icon_cat02_01"));
                   },
                   "game[0].data[2].name", "\"cat02_01\" is used twice"},
        BrokenCase{"name_without_slot_key",
                   [](nlohmann::json& c, const fs::path& dir) {
                       // The picture is supplied so that the name itself, and not a missing
                       // texture, is what is wrong.
                       writeText(dir / "items" / "scarf.svg", rectSvg(480, 1104, 200, 300, 40, 40));
                       c["game"][0]["data"].push_back(item("scarf", "icon_scarf"));
                   },
                   "game[0].data[2].name", "\"scarf\" carries no slot key"},
        BrokenCase{"slot_key_needs_underscore",
                   [](nlohmann::json& c, const fs::path& dir) {
                       // Again a picture exists; the name begins like a slot key but has no
                       // underscore after it.
                       writeText(dir / "items" / "cat051.svg", rectSvg(480, 1104, 200, 300, 40, 40));
                       c["game"][0]["data"].push_back(item("cat051", "icon_cat051"));
                   },
                   "game[0].data[2].name", "cat051"},
        BrokenCase{"missing_default", [](nlohmann::json& c, const fs::path&) { c["defaulth"] = "cat01_09"; },
                   "defaulth", "cat01_09"},
        BrokenCase{"tab_icon_without_png",
                   [](nlohmann::json& c, const fs::path&) { c["game"][0]["icon"] = "tab_dress"; },
                   "game[0].icon", "tab_dress"},
        BrokenCase{"missing_tab_picture",
                   [](nlohmann::json& c, const fs::path&) { c["game"][0]["icon"] = "tab_shoes.png"; },
                   "game[0].icon", "tab_shoes"},
        BrokenCase{"avatar_not_a_point", [](nlohmann::json& c, const fs::path&) { c["avatar"] = "middle"; },
                   "avatar", "\"x\" and \"y\""},
        BrokenCase{"no_hero", [](nlohmann::json&, const fs::path&) {}, "hero.svg", "heroine",
                   [](const fs::path& root, const fs::path&) { fs::remove(root / "hero" / "hero.svg"); }},
        BrokenCase{"unreadable_svg", [](nlohmann::json&, const fs::path&) {}, "cat02_01.svg", "SVG",
                   [](const fs::path&, const fs::path& dir) {
                       // Cut off inside the tag, so it cannot be parsed as XML.
                       writeText(dir / "items" / "cat02_01.svg", "<svg width=");
                   }},
        BrokenCase{"empty_picture", [](nlohmann::json&, const fs::path&) {}, "cat01_01.svg", "empty",
                   [](const fs::path&, const fs::path& dir) {
                       // The canvas has the right size but the rectangle has none, so no pixel is
                       // left to crop to.
                       writeText(dir / "items" / "cat01_01.svg", rectSvg(480, 1104, 0, 0, 0, 0));
                   }},
        BrokenCase{"item_off_canvas_size", [](nlohmann::json&, const fs::path&) {}, "cat02_01.svg",
                   "480 x 1104",
                   [](const fs::path&, const fs::path& dir) {
                       writeText(dir / "items" / "cat02_01.svg", rectSvg(300, 300, 10, 10, 50, 50));
                   }},
        BrokenCase{"card_without_worn_picture", [](nlohmann::json&, const fs::path&) {}, "cat08_07.svg",
                   "no worn picture",
                   [](const fs::path&, const fs::path& dir) {
                       // The items folder holds no cat08_07, so this card belongs to nothing that
                       // can be worn.
                       writeText(dir / "cards" / "cat08_07.svg", rectSvg(480, 1104, 10, 10, 50, 50));
                   }},
        BrokenCase{"missing_background", [](nlohmann::json&, const fs::path&) {}, "bg.svg", "bg.jpg",
                   [](const fs::path&, const fs::path& dir) { fs::remove(dir / "bg.svg"); }}),
    [](const auto& info) { return std::string(info.param.title); });

// The validator ends with the game's own reading: a catalogue the game would read short is refused with the
// game's words, and a sound one passes both.
TEST(Catalogue, IsCheckedByTheGamesOwnReader) {
    // The tab's texture is listed without the extension that the catalogue's icon entry carries.
    const std::set<std::string> textures{"hero", "cat01_01", "cat02_01", "icon1", "icon2", "tab"};
    nlohmann::json catalogue = {{"avatar", {{"x", 10}, {"y", 20}}},
                                {"game",
                                 {{{"icon", "tab.png"},
                                   {"data",
                                    {{{"name", "cat01_01"}, {"menu", "icon1"}, {"x", 1}, {"y", 2}},
                                     {{"name", "cat02_01"}, {"menu", "icon2"}, {"x", 3}, {"y", 4}}}}}}}};
    EXPECT_EQ(bake::describe(bake::validateCatalogue(catalogue, textures)), "");

    // Only the avatar is spoilt, so both the structural check and the game's reading must object
    // to that one change.
    catalogue["avatar"] = "left";
    const std::string report = bake::describe(bake::validateCatalogue(catalogue, textures));
    EXPECT_NE(report.find("avatar: must be an object"), std::string::npos) << report;
    EXPECT_NE(report.find("as the game reads it: "), std::string::npos) << report;
    EXPECT_NE(report.find("the game screen stops before its last reading step"), std::string::npos) << report;
}

TEST(Qdrpack, RefusesABrokenLevelUnlessAllowedAndListsBundles) {
    const fs::path root = freshFolder("qdrpack-cli");
    nlohmann::json catalogue = validCatalogue();
    catalogue["game"][0]["data"].push_back(item("cat02_01", "icon_cat02_01"));
    const fs::path dir = writeLevel(root, catalogue);
    const std::string qdrpack = std::string(DRESSUP_BINARY_DIR) + "/bin/qdrpack ";
    // Runs a command through the shell, replaces output with all it printed and returns its exit
    // code. Error output is merged in because popen passes on only standard output, and everything
    // is read before pclose waits for the program to end.
    const auto run = [](const std::string& command, std::string& output) {
        FILE* pipe = popen((command + " 2>&1").c_str(), "r");
        char buffer[4096];
        output.clear();
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
        // pclose gives a wait status, from which the exit code has to be taken.
        return WEXITSTATUS(pclose(pipe));
    };
    std::string output;
    const fs::path bundle = root / "out" / "work.qdr";
    EXPECT_EQ(run(qdrpack + dir.string() + " -o " + bundle.string(), output), 1);
    EXPECT_NE(output.find("game[0].data[2].name: \"cat02_01\" is used twice"), std::string::npos) << output;
    // A refusal must leave no bundle behind.
    EXPECT_FALSE(fs::exists(bundle));

    // The same broken level now succeeds, yet the problem is still printed: the option changes the
    // outcome, not the check.
    EXPECT_EQ(
        run(qdrpack + dir.string() + " -o " + bundle.string() + " --allow-invalid --with-files", output), 0);
    EXPECT_NE(output.find("is used twice"), std::string::npos) << output;
    EXPECT_TRUE(fs::exists(bundle));
    EXPECT_TRUE(fs::exists(root / "out" / "bg.jpg"));

    // Lists the bundle written by the step before, so it depends on that run having succeeded.
    EXPECT_EQ(run(qdrpack + "--list " + bundle.string(), output), 0);
    EXPECT_NE(output.find("itemstxt.webp"), std::string::npos) << output;
    // The listing shows the regions inside the atlas with their cropped sizes, not just the member
    // names.
    EXPECT_NE(output.find("hero 280x1000"), std::string::npos) << output;
    fs::remove_all(root);
}
