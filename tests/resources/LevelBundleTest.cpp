/*
 * Loads zip-based bundles through the resource manager and checks what they register, what they
 * release and how they fail. The tests build an archive in memory, write it under the test's
 * folder, request it by path and run frames until it is delivered or reported failed. A level
 * bundle becomes a catalogue, atlases and named regions in resList, while the raw entry bytes go
 * to a separate file list that outlives disposal. The resource manager, parser and embedded assets
 * are static, so the tests check or clear what they leave there.
 */
#include <gtest/gtest.h>

#include "resources/BundleRes.h"
#include "resources/ImageRes.h"
#include "resources/LibRes.h"
#include "resources/ResourcesFixture.h"
#include "resources/TextureRes.h"
#include "resources/qdrx/AltasRes.h"
#include "resources/qdrx/QdrParser.h"
#include "resources/qdrx/Qdrx.h"
#include "resources/qdrx/_g.h"
#include "runtime/EmbeddedAssets.h"
#include "support/ZipMaker.h"

using dressup::AltasRes;
using dressup::Res;
using dressup::ResManager;
using dressup::TextureRes;
using runtime::Ref;
using testsupport::framesUntil;
using testsupport::makeZip;
using testsupport::ZipItem;

namespace {

// Adds the bundle types to the shared resource fixture: mapping an extension to a type lets a
// request for a .zip or .qdr path create the right resource without naming the type.
class LevelBundleTest : public testsupport::ResourcesTest {
protected:
    void SetUp() override {
        ResourcesTest::SetUp();
        ResManager::mapResource("zip", dressup::resType<dressup::BundleRes>());
        ResManager::mapResource("qdr", dressup::resType<dressup::Qdrx>());
    }

    // Requests the path and runs frames until it is delivered or reported failed; the resource or null.
    Ref<Res> load(const std::string& path) {
        Ref<Res> got;
        // Failures gather over the whole test, so the wait ends on growth beyond this count and
        // not on an earlier entry. A failed load never calls back, and got stays null.
        const std::size_t failed = failures.size();
        ResManager::getResAsync(path, [&](Ref<Res> r) { got = r; });
        framesUntil([&] { return got || failures.size() > failed; });
        return got;
    }

    static std::string atlasXml(const std::string& image, const std::string& subTextures) {
        return "<TextureAtlas imagePath=\"" + image + "\">" + subTextures + "</TextureAtlas>";
    }

    // A level bundle with two atlases (the second image larger, so it decodes last) and a catalogue.
    std::vector<ZipItem> twoAtlasLevel() {
        // The regions cover three framing cases: hero has no frame, hat_1 is a 2x2 region inside a
        // 4x4 frame, and shoe_1 has a frame of zero width. The nested "lvl/_g" must not be taken
        // for the catalogue.
        return {
            {"_g", R"({"categories":[]})"},
            {"aalt.xml", atlasXml("atxt.png", R"(<SubTexture name="hero" x="0" y="0" width="4" height="4"/>)"
                                              R"(<SubTexture name="hat_1" x="4" y="0" width="2" height="2"
                                          frameX="-1" frameY="-1" frameWidth="4" frameHeight="4"/>)")},
            {"atxt.png", pngText(8, 8, 0xFFFF0000), false},
            {"balt.xml", atlasXml("btxt.png", R"(<SubTexture name="shoe_1" x="1" y="1" width="3" height="3"
                                                      frameX="0" frameY="0" frameWidth="0" frameHeight="3"/>)")},
            {"btxt.png", pngText(600, 400, 0xFF00FF00), false},
            {"lvl/_g", "not the catalogue"},
            {"notes.txt", "hello"}};
    }
};

}  // namespace

TEST_F(LevelBundleTest, TwoAtlasBundleCompletesWithEverythingRegistered) {
    writeFile("L1/work.qdr", makeZip(twoAtlasLevel()));
    // Stays -1 if the callback never runs, which tells that apart from a callback that came before
    // any atlas was ready.
    int atlasesDoneAtCompletion = -1;
    Ref<Res> bundle;
    // The atlases are inspected inside the callback, because frames run afterwards could finish a
    // late one and hide a completion that came too early.
    ResManager::getResAsync("L1/work.qdr", [&](Ref<Res> r) {
        bundle = r;
        atlasesDoneAtCompletion = 0;
        for (const char* name : {"atxt.png", "btxt.png"}) {
            auto atlas = runtime::dynamicRef<AltasRes>(ResManager::resList[name]);
            // The atlas texture holds the pixels; the resource keeps none beside it.
            atlasesDoneAtCompletion += atlas && atlas->texture && !atlas->bitmapData;
        }
    });
    ASSERT_GE(framesUntil([&] { return bool(bundle); }), 1);
    EXPECT_EQ(atlasesDoneAtCompletion, 2);
    EXPECT_TRUE(runtime::dynamicRef<dressup::Qdrx>(bundle));
    // Nothing may be left waiting in the parser once the bundle is delivered.
    EXPECT_EQ(dressup::QdrParser::queued, 0);

    // Every name answers before getResAsync returns.
    for (const char* name : {"_g", "hero", "hat_1", "shoe_1", "atxt.png", "btxt.png", "L1/work.qdr"}) {
        Ref<Res> hit;
        // No frame runs between the request and the check, so only an answer given inside the call
        // can set hit.
        ResManager::getResAsync(name, [&](Ref<Res> r) { hit = r; });
        EXPECT_TRUE(hit) << name;
    }
    auto catalogue = runtime::dynamicRef<dressup::_g>(ResManager::resList["_g"]);
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(std::string(catalogue->data.begin(), catalogue->data.end()), R"({"categories":[]})");
    EXPECT_TRUE(ResManager::getFile("lvl/_g")) << "a nested _g is an ordinary file";
    EXPECT_TRUE(ResManager::getFile("notes.txt"));
    EXPECT_TRUE(ResManager::getFile("atxt.png"));

    auto hero = runtime::dynamicRef<TextureRes>(ResManager::resList["hero"]);
    auto hat = runtime::dynamicRef<TextureRes>(ResManager::resList["hat_1"]);
    auto shoe = runtime::dynamicRef<TextureRes>(ResManager::resList["shoe_1"]);
    ASSERT_TRUE(hero && hat && shoe);
    ASSERT_TRUE(hero->texture());
    EXPECT_FALSE(hero->texture()->frame()) << "no frame attributes, no frame";
    ASSERT_TRUE(hat->texture());
    ASSERT_TRUE(hat->texture()->frame());
    // The width is the frame's 4 and not the region's 2, as the texture reports its size with the
    // trimmed border.
    EXPECT_EQ(hat->texture()->width(), 4);
    ASSERT_TRUE(shoe->texture());
    EXPECT_FALSE(shoe->texture()->frame()) << "a frame of zero width is no frame";
    // Asking twice must give the same object, not a new texture for each call.
    EXPECT_EQ(hat->texture(), hat->texture());
    auto pixels = shoe->bitmapData();
    ASSERT_TRUE(pixels);
    EXPECT_EQ(pixels->width(), 3);
    // shoe_1 is cut from the second image, which is filled with opaque green, so a region taken
    // from the wrong atlas would show red.
    EXPECT_EQ(pixels->getPixel32(0, 0), 0xFF00FF00u);
    // A width that is not a number marks a region whose XML had no frame attributes.
    EXPECT_TRUE(std::isnan(hero->frame.width));
}

// Registers one resource before the mark and a bundle after it, then rolls back to the mark. Only
// the later names may go, and loading the same path again has to build new objects and not revive
// disposed ones.
TEST_F(LevelBundleTest, LeavingReleasesWhatTheBundleMadeAndReenteringLoadsAfresh) {
    writeFile("L1/work.qdr", makeZip(twoAtlasLevel()));
    auto kept = runtime::make<Res>("title.png");
    ResManager::addRes(kept);
    ResManager::mark();
    ASSERT_TRUE(load("L1/work.qdr"));
    auto firstAtlas = runtime::dynamicRef<AltasRes>(ResManager::resList["atxt.png"]);
    ASSERT_TRUE(firstAtlas);
    // Holding the first texture keeps its address from being reused, so the inequality at the end
    // really means a new object.
    Ref<engine::TextureAtlas> atlasTexture = firstAtlas->texture;
    ResManager::removeToLastMark();
    for (const char* name : {"_g", "hero", "hat_1", "shoe_1", "atxt.png", "btxt.png", "L1/work.qdr"})
        EXPECT_EQ(ResManager::resList.count(name), 0u) << name;
    EXPECT_EQ(ResManager::resList.count("title.png"), 1u);
    // The test still holds the atlas, so its empty fields show that removal disposes of it and
    // does not merely drop it from the list.
    EXPECT_FALSE(firstAtlas->texture);
    EXPECT_FALSE(firstAtlas->bitmapData);
    EXPECT_TRUE(ResManager::getFile("notes.txt")) << "extracted bytes stay in the file list";

    ASSERT_TRUE(load("L1/work.qdr"));
    auto secondAtlas = runtime::dynamicRef<AltasRes>(ResManager::resList["atxt.png"]);
    ASSERT_TRUE(secondAtlas && secondAtlas->texture);
    EXPECT_NE(secondAtlas, firstAtlas);
    EXPECT_NE(secondAtlas->texture, atlasTexture);
}

// With no image to decode there is no last decode to announce completion, so the bundle has to
// complete by another path.
TEST_F(LevelBundleTest, BundleWithoutAtlasImagesCompletesOnceRegistered) {
    writeFile("L2/work.qdr", makeZip({{"_g", "{}"}, {"readme.txt", "x"}}));
    ASSERT_TRUE(load("L2/work.qdr"));
    EXPECT_EQ(ResManager::resList.count("_g"), 1u);
}

TEST_F(LevelBundleTest, BrokenBundlesLeaveNothingAndTheNextGoodOneLoads) {
    const std::string region = R"(<SubTexture name="r" x="0" y="0" width="2" height="2"/>)";
    // Each bundle breaks at a different stage: decoding, size, catalogue, XML syntax, numbers,
    // image lookup or region bounds. In the last, a region starting at 3 and 2 wide ends at 5,
    // outside an image 4 wide.
    const std::vector<std::pair<std::string, std::vector<ZipItem>>> broken = {
        {"undecodable image",
         {{"_g", "{}"}, {"xalt.xml", atlasXml("xtxt.png", region)}, {"xtxt.png", "garbage"}}},
        {"image too large", {{"_g", "{}"}, {"xtxt.png", pngText(4097, 1)}}},
        {"catalogue not an object", {{"_g", "[1,2]"}, {"xtxt.png", pngText(4, 4)}}},
        {"unreadable atlas XML", {{"xalt.xml", "<TextureAtlas"}, {"xtxt.png", pngText(4, 4)}}},
        {"non-numeric region",
         {{"xalt.xml", atlasXml("xtxt.png", R"(<SubTexture name="r" x="a" y="0" width="2" height="2"/>)")},
          {"xtxt.png", pngText(4, 4)}}},
        {"image path not in the bundle",
         {{"xalt.xml", atlasXml("../other.png", region)}, {"xtxt.png", pngText(4, 4)}}},
        {"region outside its image",
         {{"_g", "{}"},
          {"xalt.xml", atlasXml("xtxt.png", R"(<SubTexture name="r" x="3" y="3" width="2" height="2"/>)")},
          {"xtxt.png", pngText(4, 4)}}},
    };
    for (const auto& [why, items] : broken) {
        // Cleared for each bundle, so the comparison below demands exactly one report, for this
        // path.
        failures.clear();
        auto bytes = makeZip(items);
        writeFile("bad/work.qdr", bytes);
        EXPECT_FALSE(load("bad/work.qdr")) << why;
        EXPECT_EQ(failures, std::vector<std::string>{"bad/work.qdr"}) << why;
        // The names include parts that may have parsed well before the failure, since a broken
        // bundle has to leave none of them registered.
        for (const char* name : {"bad/work.qdr", "_g", "r", "xtxt.png"})
            EXPECT_EQ(ResManager::resList.count(name), 0u) << why << ": " << name;
        EXPECT_EQ(dressup::QdrParser::queued, 0) << why;
    }
    // Entries of zeros pack small but would take more than a phone can hold once inflated.
    const std::string zeros(dressup::BundleRes::MAX_INFLATED_BYTES / 2 + 1, '\0');
    writeFile("huge/work.qdr", makeZip({{"_g", "{}"}, {"a.bin", zeros}, {"b.bin", zeros}}));
    failures.clear();
    EXPECT_FALSE(load("huge/work.qdr")) << "a bundle inflating past the limit is refused";
    EXPECT_EQ(failures, std::vector<std::string>{"huge/work.qdr"});
    EXPECT_EQ(ResManager::resList.count("_g"), 0u);
    writeFile("fits/work.qdr", makeZip({{"_g", "{}"}, {"a.bin", zeros}}));
    EXPECT_TRUE(load("fits/work.qdr")) << "half the limit and a byte loads";

    auto truncated = makeZip(twoAtlasLevel());
    // A zip keeps its directory at the end, so cutting off the tail removes the list of entries.
    truncated.resize(truncated.size() / 3);
    writeFile("cut/work.qdr", truncated);
    EXPECT_FALSE(load("cut/work.qdr"));

    // Loaded after all the failures, so state that one of them left behind in the parser would
    // show here.
    writeFile("good/work.qdr", makeZip(twoAtlasLevel()));
    ASSERT_TRUE(load("good/work.qdr"));
    EXPECT_EQ(ResManager::resList.count("hero"), 1u);
}

// Covers a bundle of ordinary files. An entry becomes a resource only when requested, and removing
// the bundle disposes of that resource, though the raw bytes stay available.
TEST_F(LevelBundleTest, PlainBundleFillsTheFileListAndDisposalReleasesItsEntries) {
    writeFile("assets/res.zip",
              makeZip({{"gui/", ""}, {"gui/pic.png", pngText(2, 2), false}, {"gui/a.txt", "a"}}));
    auto bundle = runtime::dynamicRef<dressup::BundleRes>(load("assets/res.zip"));
    ASSERT_TRUE(bundle);
    // The names keep the archive's order, and the folder entry "gui/" is not among them.
    EXPECT_EQ(ResManager::list("gui/"), (std::vector<std::string>{"gui/pic.png", "gui/a.txt"}));
    auto pic = runtime::dynamicRef<dressup::ImageRes>(load("gui/pic.png"));
    ASSERT_TRUE(pic && pic->bitmapData);
    ResManager::removeRes("assets/res.zip");
    EXPECT_TRUE(pic->disposed());
    EXPECT_FALSE(pic->bitmapData) << "disposing an image frees its pixels";
    EXPECT_EQ(ResManager::resList.count("gui/pic.png"), 0u);
    EXPECT_TRUE(ResManager::getFile("gui/pic.png"));
    EXPECT_FALSE(bundle->entryNames());
}

TEST_F(LevelBundleTest, MainModuleMakesItsAssetsEmbedded) {
    // The embedded assets are static, so they are emptied before the test and again after it.
    runtime::EmbeddedAssets::clear();
    // The manifest gives each asset a public name and the archive member that holds its bytes;
    // lookups below use the name.
    writeFile("main.dmod", makeZip({{"manifest.json", R"({"format":"dressup-module","version":1,
        "font":"fonts/f.ttc","assets":[{"name":"login","kind":"sound","member":"sounds/login.mp3"},
        {"name":"worldmap","kind":"image","member":"images/worldmap.png"}]})"},
                                    {"sounds/login.mp3", "ID3...", false},
                                    {"images/worldmap.png", pngText(2, 2), false}}));
    auto module = runtime::dynamicRef<dressup::LibRes>(load("main.dmod"));
    ASSERT_TRUE(module);
    // The pointer form of any_cast gives null on a wrong type and does not throw, so the next
    // check can report it.
    auto* info = std::any_cast<dressup::LibraryModule>(&module->content);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->font, "fonts/f.ttc");
    auto login = runtime::EmbeddedAssets::get("login");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->kind, "sound");
    EXPECT_EQ(std::string(login->bytes->begin(), login->bytes->end()), "ID3...");
    EXPECT_TRUE(runtime::EmbeddedAssets::has("worldmap"));

    // The manifest names a member the archive lacks. The whole module has to fail, without
    // registering the asset.
    writeFile("broken.dmod", makeZip({{"manifest.json", R"({"format":"dressup-module","assets":[
        {"name":"x","member":"missing.png"}]})"}}));
    EXPECT_FALSE(load("broken.dmod"));
    EXPECT_FALSE(runtime::EmbeddedAssets::has("x"));
    runtime::EmbeddedAssets::clear();
}
