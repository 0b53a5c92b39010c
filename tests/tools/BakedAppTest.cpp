// What the bake made of assets/: every level passes the catalogue check against its own atlases, and the
// names the game looks up exist in the bundles (a table, extended as the game's parts land).
#include "Fixtures.h"

#include "assetbake/Bakes.h"
#include "common/Catalogue.h"
#include "common/Level.h"
#include "common/ZipWriter.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <set>

namespace {

namespace fs = std::filesystem;
// Checks the app folder that the bake has already filled: the bundles of the level folders go
// through the catalogue check with the region names of their own atlases, and the GUI bundle, the
// module and the loose files are searched for fixed names. The last two tests run a bake
// themselves, one on a tiny package in a temporary folder and one on the preload pictures of the
// source tree. Zips are read back with readZip and partly by position, so member order is tested
// too.
const fs::path kApp = DRESSUP_APP_DIR;

// Merges the SubTexture names of every member with this suffix into one set, so several atlases
// count as one and repeated names collapse. A member that does not parse is reported without
// stopping the test.
std::set<std::string> regionNames(const std::vector<bake::ZipMember>& members, const std::string& xmlSuffix) {
    std::set<std::string> names;
    for (const bake::ZipMember& m : members) {
        if (!m.name.ends_with(xmlSuffix)) continue;
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_buffer(m.bytes.data(), m.bytes.size())) << m.name;
        for (const pugi::xml_node sub : doc.child("TextureAtlas").children("SubTexture")) {
            names.insert(sub.attribute("name").value());
        }
    }
    return names;
}

// Looks only at direct children of the app folder and keeps those named by a level GUID, in
// whatever order the directory gives them.
std::vector<fs::path> levelFolders() {
    std::vector<fs::path> dirs;
    for (const auto& e : fs::directory_iterator(kApp)) {
        if (e.is_directory() && bake::isLevelGuid(e.path().filename().string())) dirs.push_back(e.path());
    }
    return dirs;
}

}  // namespace

TEST(BakedApp, EveryLevelBundlePassesTheCatalogueCheck) {
    const std::vector<fs::path> levels = levelFolders();
    // With no levels the loop below would check nothing and pass.
    ASSERT_FALSE(levels.empty()) << "no level was baked into " << kApp;
    for (const fs::path& dir : levels) {
        for (const char* file : {"work.qdr", "bg.jpg", "idea.png", "headmask.png"}) {
            EXPECT_TRUE(fs::exists(dir / file)) << dir / file;
        }
        const std::vector<bake::ZipMember> members = bake::readZip(dir / "work.qdr");
        ASSERT_FALSE(members.empty());
        // The catalogue has to come first, since the next step parses whatever member stands
        // there.
        EXPECT_EQ(members.front().name, "_g");
        const nlohmann::json catalogue =
            nlohmann::json::parse(members.front().bytes.begin(), members.front().bytes.end());
        const std::set<std::string> textures = regionNames(members, "alt.xml");
        EXPECT_TRUE(textures.count("hero")) << dir;
        // An empty description means no problems; comparing the text prints them on failure.
        EXPECT_EQ(bake::describe(bake::validateCatalogue(catalogue, textures)), "") << dir;
        for (const bake::ZipMember& m : members) {
            if (m.name.ends_with("txt.webp") || m.name.ends_with("txt.png")) {
                EXPECT_TRUE(m.stored) << dir << " " << m.name;
            }
        }
    }
}

TEST(BakedApp, GuiBundleAndMainModuleHoldWhatTheGameLooksUp) {
    const std::vector<bake::ZipMember> gui = bake::readZip(kApp / "assets" / "res.zip");
    const auto description = std::find_if(gui.begin(), gui.end(), [](const bake::ZipMember& m) {
        return m.name == "lumoassets/gui_lumo/gui_lumo.json";
    });
    // These two checks stop the test before a missing member or an empty one is read.
    ASSERT_NE(description, gui.end());
    ASSERT_GE(description->bytes.size(), 2u);
    EXPECT_EQ(description->bytes[0], 0x78) << "the description is zlib-compressed";
    EXPECT_FALSE(regionNames(gui, ".xml").empty());

    const std::vector<bake::ZipMember> module = bake::readZip(kApp / "main.dmod");
    ASSERT_FALSE(module.empty());
    ASSERT_EQ(module.front().name, "manifest.json");
    const nlohmann::json manifest =
        nlohmann::json::parse(module.front().bytes.begin(), module.front().bytes.end());
    std::set<std::string> members, names;
    for (const bake::ZipMember& m : module) members.insert(m.name);
    // Each manifest entry ties an asset name to a zip member: the member must exist, and the name
    // is collected for the table below.
    for (const nlohmann::json& asset : manifest["assets"]) {
        EXPECT_TRUE(members.count(asset["member"])) << asset.dump();
        names.insert(asset["name"]);
    }
    for (const char* name :
         {"login", "map", "content", "sfx_click1", "sfx_click2", "sfx_click3", "sfx_kodak", "levels.json"}) {
        EXPECT_TRUE(names.count(name)) << name;
    }
    EXPECT_TRUE(fs::exists(kApp / "assets" / "menu_button_click.mp3"));
    EXPECT_TRUE(fs::exists(kApp / "fonts" / "wqy-microhei.ttc"));
    EXPECT_TRUE(fs::exists(kApp / "application.xml"));
    EXPECT_TRUE(fs::exists(kApp / "deploy.properties"));
    EXPECT_FALSE(fs::exists(kApp / "res.txt"));
}

TEST(GuiBundle, BrokenReferencesAreListedWithTheirNodes) {
    const fs::path dir = toolstest::freshFolder("gui");
    toolstest::writeText(dir / "pictures" / "img_ok.svg", toolstest::rectSvg(20, 20, 0, 0, 20, 20));
    // Only the first child resolves, as img_ok is the one picture written. Children count from 0,
    // so window is expected as children[1].
    toolstest::writeText(dir / "gui_lumo.json", R"({"format": "gui-package", "version": 1, "objects": {
        "spr_a": {"type": "sprite", "children": [
            {"type": "image", "name": "fine", "texture": "img_ok"},
            {"type": "image", "name": "window", "texture": "img_missing"},
            {"type": "movieclip", "name": "spark", "frames": "spark"},
            {"type": "object", "name": "thumb", "object": "img_nothing"}]}}})");
    try {
        bake::bakeGuiBundle(dir, 2);
        // FAIL returns from the test and does not throw, so the handler below cannot take it for
        // the expected error.
        FAIL() << "a package with broken references was baked";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("objects.spr_a.children[1] (window): texture \"img_missing\""),
                  std::string::npos)
            << message;
        // All the broken references must stand in one message, so the bake may not stop at the
        // first.
        EXPECT_NE(message.find("(spark): frames \"spark\""), std::string::npos) << message;
        EXPECT_NE(message.find("(thumb): object \"img_nothing\""), std::string::npos) << message;
        EXPECT_EQ(message.find("(fine)"), std::string::npos) << message;
    }
    fs::remove_all(dir);
}

TEST(Preload, AnimationZipHoldsTrimmedFramesOfOneSize) {
    for (const char* language : {"zh", "intl"}) {
        const fs::path folder = fs::path(DRESSUP_SOURCE_DIR) / "assets" / "preload" / language;
        if (!fs::is_directory(folder)) continue;
        const std::vector<bake::ZipMember> members = bake::readZip(bake::bakePreloadAnimation(folder, 2));
        // The members are read by position below, so their number is settled first.
        ASSERT_EQ(members.size(), 3u) << language;
        const nlohmann::json info = nlohmann::json::parse(members[0].bytes.begin(), members[0].bytes.end());
        pugi::xml_document atlas;
        ASSERT_TRUE(atlas.load_buffer(members[1].bytes.data(), members[1].bytes.size()));
        int frames = 0;
        for (const pugi::xml_node sub : atlas.child("TextureAtlas").children("SubTexture")) {
            ++frames;
            // A trimmed region carries its untrimmed size here, and that has to be the animation's
            // own size for every frame.
            EXPECT_EQ(sub.attribute("frameWidth").as_int(), info["width"].get<int>())
                << sub.attribute("name").value();
            EXPECT_EQ(sub.attribute("frameHeight").as_int(), info["height"].get<int>());
            // The offset is zero or negative: a frame trimmed by 12 px on its left has frameX -12.
            EXPECT_LE(sub.attribute("frameX").as_int(), 0);
        }
        EXPECT_EQ(frames, info["frames"].get<int>());
        EXPECT_GT(frames, 1) << "an animation with a last frame";
        EXPECT_TRUE(members[2].stored);
    }
}
