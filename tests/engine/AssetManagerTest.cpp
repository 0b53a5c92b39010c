#include <gtest/gtest.h>

#include <map>

#include "engine/AssetManager.h"
#include "runtime/Frame.h"
#include "runtime/WorkerPool.h"

namespace {

using namespace engine;
using runtime::make;

std::vector<std::uint8_t> png(int w, int h, std::uint32_t argb = 0xFF336699u) {
    return make<BitmapData>(w, h, true, argb)->encodePng();
}

std::vector<std::uint8_t> bytesOf(const std::string& s) {
    return {s.begin(), s.end()};
}

// What the next frame does for the pictures being decoded: wait for the workers and run their completions.
void finishDecodes() {
    runtime::waitForWorkers();
    runtime::advanceFrame();
    runtime::drainCompletions();
}

TEST(AssetManagerTest, AtlasesByImagePathPrefixOrderAcrossAtlasesAndProgress) {
    auto owner = make<AssetManager>(2);
    AssetManager& assets = *owner;
    assets.setDecodeOnWorkers(true);
    // Two atlases whose frames interleave by name, a plain texture, bytes and a plain XML document.
    assets.enqueueBytes("cat", png(64, 32));
    assets.enqueueXml("cat.xml", R"(<TextureAtlas imagePath="cat.png">
        <SubTexture name="cat_intro_anim_0002" x="32" y="0" width="32" height="32"/>
        <SubTexture name="cat_intro_anim_0001" x="0" y="0" width="32" height="32"/></TextureAtlas>)");
    assets.enqueueBytes("sheet", png(64, 32));
    // This description names its picture by another file name: it is matched by its own name instead.
    assets.enqueueBytes("sheet.xml", bytesOf(R"(<?xml version="1.0"?><TextureAtlas imagePath="other.png">
        <SubTexture name="cat_intro_anim_0003" x="0" y="0" width="32" height="32"/>
        <SubTexture name="cat_intro_bubble" x="32" y="0" width="32" height="32"/></TextureAtlas>)"));
    assets.enqueueBitmap("worldmap", make<BitmapData>(10, 20));
    assets.enqueueBytes("gui_lumo", {0x78, 0x9C, 1, 2, 3});
    assets.enqueueXml("levels", "<levels><level/></levels>");
    EXPECT_EQ(assets.numQueuedAssets(), 7);

    std::vector<double> progress;
    assets.loadQueue([&](double p) { progress.push_back(p); });
    // The pictures decode on the worker pool, off the UI thread; the next frame finishes them.
    EXPECT_TRUE(assets.isLoading());
    EXPECT_NE(progress.back(), 1);
    finishDecodes();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), 1);
    EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0), 1);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FALSE(assets.isLoading());

    std::vector<std::string> names;
    for (auto& t : assets.getTextures("cat_intro_anim")) names.push_back(t->name());
    EXPECT_EQ(names, (std::vector<std::string>{"cat_intro_anim_0001", "cat_intro_anim_0002",
                                               "cat_intro_anim_0003"}));
    EXPECT_EQ(assets.getTextureNames("cat_intro").size(), 4u);
    EXPECT_EQ(assets.getTexture("cat"), nullptr);  // an atlas picture is known by its regions
    ASSERT_NE(assets.getTextureAtlas("cat"), nullptr);
    ASSERT_NE(assets.getTexture("cat_intro_bubble"), nullptr);
    EXPECT_FLOAT_EQ(assets.getTexture("cat_intro_bubble")->width(), 16);  // scale factor 2
    EXPECT_FLOAT_EQ(assets.getTexture("worldmap")->height(), 10);
    ASSERT_NE(assets.getByteArray("gui_lumo"), nullptr);
    EXPECT_EQ(assets.getByteArray("gui_lumo")->size(), 5u);
    ASSERT_NE(assets.getXml("levels"), nullptr);
    EXPECT_EQ(assets.getXml("cat.xml"), nullptr);  // consumed as an atlas
    EXPECT_EQ(assets.getTexture("nothing"), nullptr);

    assets.dispose();
    EXPECT_EQ(assets.getTexture("cat_intro_bubble"), nullptr);
    EXPECT_TRUE(assets.getTextures().empty());
}

TEST(AssetManagerTest, FilesGoThroughTheLoaderNamedWithoutFolderAndExtension) {
    auto owner = make<AssetManager>();
    AssetManager& assets = *owner;
    std::map<std::string, AssetManager::LoadDone> pending;
    assets.setLoader(
        [&](const std::string& path, AssetManager::LoadDone done) { pending[path] = std::move(done); });
    assets.enqueueFile("lumoassets/gui_lumo/items_txt.png");
    assets.enqueueFile("lumoassets/gui_lumo/items_txt.xml");
    assets.enqueueFile("sounds/missing.mp3");
    std::vector<double> progress;
    assets.loadQueue([&](double p) { progress.push_back(p); });
    EXPECT_TRUE(assets.isLoading());
    EXPECT_THROW(assets.loadQueue(nullptr), std::logic_error);
    ASSERT_EQ(pending.size(), 3u);

    pending["lumoassets/gui_lumo/items_txt.xml"](bytesOf(
        R"(<TextureAtlas imagePath="items_txt.png"><SubTexture name="item" x="0" y="0" width="4" height="4"/></TextureAtlas>)"));
    pending["sounds/missing.mp3"](std::nullopt);  // left out, logged
    EXPECT_LT(progress.back(), 1);
    pending["lumoassets/gui_lumo/items_txt.png"](png(8, 8));  // decoded as it arrives
    EXPECT_EQ(progress.back(), 1);
    EXPECT_EQ(progress.size(), 4u);
    ASSERT_NE(assets.getTexture("item"), nullptr);
    EXPECT_EQ(assets.getByteArray("missing"), nullptr);
    EXPECT_EQ(AssetManager::assetName("a/b.c/d.e.png"), "d.e");
    EXPECT_EQ(AssetManager::assetName("plain"), "plain");

    // An empty queue completes at once; a dispose during a load voids the late completions.
    std::vector<double> empty;
    assets.loadQueue([&](double p) { empty.push_back(p); });
    EXPECT_EQ(empty, (std::vector<double>{0, 1}));
    pending.clear();
    assets.enqueueFile("late.png");
    bool finished = false;
    assets.loadQueue([&](double p) { finished = p == 1; });
    assets.dispose();
    pending["late.png"](png(4, 4));
    EXPECT_FALSE(finished);
    EXPECT_EQ(assets.getTexture("late"), nullptr);
}

}  // namespace
