// Atlas packing (regions apart by their padding, pins honoured, pages split), edge extrusion, and the zip
// rule that already-compressed members are stored.
#include "common/AtlasPacker.h"
#include "common/ZipWriter.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// The comparisons are strict, so rectangles that only touch, one ending at 10 and the next
// starting there, do not overlap.
bool overlap(const bake::Rect& a, const bake::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bake::Image solid(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    bake::Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
        }
    }
    return image;
}

}  // namespace

TEST(AtlasPacker, RegionsKeepTheirPaddingApartAndStayOnThePage) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> side(1, 300);
    for (const int count : {1, 40, 160}) {
        std::vector<bake::PackRequest> requests;
        for (int i = 0; i < count; ++i) requests.push_back({side(random), side(random)});
        const bake::PackOptions options{1024, 2};
        const std::vector<bake::Placement> placed = bake::packRectangles(requests, options);
        // Placements come back one for each request and in the same order, so an index names the
        // same picture in both lists.
        ASSERT_EQ(placed.size(), requests.size());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            // Each region is grown by the padding of 2 on every side. Grown rectangles that stay
            // apart mean at least 4 pixels between two pictures, and a grown one within 0 to 1024
            // keeps its padding on the page too.
            const bake::Rect a{placed[i].x - 2, placed[i].y - 2, requests[i].width + 4,
                               requests[i].height + 4};
            EXPECT_GE(a.x, 0);
            EXPECT_GE(a.y, 0);
            EXPECT_LE(a.x + a.width, 1024);
            EXPECT_LE(a.y + a.height, 1024);
            for (std::size_t j = i + 1; j < placed.size(); ++j) {
                // Regions on different pages may share coordinates.
                if (placed[j].page != placed[i].page) continue;
                const bake::Rect b{placed[j].x - 2, placed[j].y - 2, requests[j].width + 4,
                                   requests[j].height + 4};
                EXPECT_FALSE(overlap(a, b)) << "count " << count << ": " << i << " and " << j;
            }
        }
    }
}

// The pinned request comes after sixty that need more than page 0, and it still has to get its
// exact place. The last request has no position, only the flag that ties it to page 0.
TEST(AtlasPacker, PinnedPictureSitsExactlyWhereAskedWithItsCompanionOnPageZero) {
    std::vector<bake::PackRequest> requests;
    for (int i = 0; i < 60; ++i) requests.push_back({300, 300});  // more than one page of 2048
    requests.push_back({192, 96, 895, 352});
    requests.push_back({192, 96, std::nullopt, std::nullopt, true});
    const std::vector<bake::Placement> placed = bake::packRectangles(requests, {});
    EXPECT_EQ(placed[60].page, 0);
    EXPECT_EQ(placed[60].x, 895);
    EXPECT_EQ(placed[60].y, 352);
    EXPECT_EQ(placed[61].page, 0);
    int pages = 0;
    for (const auto& p : placed) pages = std::max(pages, p.page + 1);
    EXPECT_GE(pages, 2);
}

TEST(AtlasPacker, RefusesWhatCannotFitNamingThePicture) {
    std::vector<bake::PackInput> inputs(1);
    inputs[0].name = "giant";
    // 2047 alone would fit the page of 2048; the padding at both sides is what makes it too wide.
    inputs[0].image = bake::Image(2047, 10);
    // The message has to name the picture, so the exception is caught and read. FAIL returns from
    // the test and does not end up in the catch.
    try {
        bake::packAtlas(inputs);
        FAIL() << "a picture wider than a page minus its padding was packed";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("\"giant\""), std::string::npos) << e.what();
    }
    // The pins cover 10 to 110 and 50 to 150 in both directions, so they cannot both be honoured.
    std::vector<bake::PackRequest> clash{{100, 100, 10, 10}, {100, 100, 50, 50}};
    EXPECT_THROW(bake::packRectangles(clash, {}), std::runtime_error);
}

TEST(AtlasPacker, ExtrudesEdgePixelsIntoThePaddingAndWritesFrames) {
    std::vector<bake::PackInput> inputs(2);
    inputs[0].name = "red";
    inputs[0].image = solid(10, 6, 255, 0, 0);
    // Blue with a green right column, so the extrusion must copy per row and per edge.
    inputs[1].name = "blue_0001";
    inputs[1].image = solid(8, 8, 0, 0, 255);
    // Only the green byte changes, so the last column becomes 0, 255, 255 and differs from its
    // neighbours.
    for (int y = 0; y < 8; ++y) inputs[1].image.pixel(7, y)[1] = 255;
    inputs[1].frame = bake::Frame{-3, -4, 20, 20};
    const std::vector<bake::AtlasPage> pages = bake::packAtlas(inputs);
    ASSERT_EQ(pages.size(), 1u);
    const bake::AtlasPage& page = pages[0];
    EXPECT_EQ(page.image.width % 4, 0);
    for (const bake::Region& r : page.regions) {
        const bake::Image& src = r.name == "red" ? inputs[0].image : inputs[1].image;
        for (int y = -2; y < r.rect.height + 2; ++y) {
            for (int x = -2; x < r.rect.width + 2; ++x) {
                // Clamping gives the nearest pixel of the picture: x = -2 takes column 0, x =
                // width + 1 takes the last column, and a corner of the padding takes the corner
                // pixel.
                const int sx = std::clamp(x, 0, r.rect.width - 1), sy = std::clamp(y, 0, r.rect.height - 1);
                const std::uint8_t* got = page.image.pixel(r.rect.x + x, r.rect.y + y);
                const std::uint8_t* want = src.pixel(sx, sy);
                ASSERT_TRUE(std::equal(got, got + 4, want)) << r.name << " at " << x << "," << y;
            }
        }
    }
    const std::string xml = bake::atlasXml(page, "pagetxt.png");
    EXPECT_NE(xml.find("imagePath=\"pagetxt.png\""), std::string::npos);
    EXPECT_NE(xml.find("name=\"blue_0001\""), std::string::npos);
    EXPECT_NE(xml.find("frameX=\"-3\" frameY=\"-4\" frameWidth=\"20\" frameHeight=\"20\""), std::string::npos)
        << xml;
    // The search runs from red to the end of the text, so it also needs blue_0001, which has a
    // frame, to be listed before red.
    const std::size_t red = xml.find("name=\"red\"");
    EXPECT_EQ(xml.find("frameX", red), std::string::npos) << "only frames carry a frame";
}

TEST(ZipWriter, StoresCompressedFormatsDeflatesTheRestInOrder) {
    bake::ZipWriter zip;
    // The members share one text that deflates well, so whether one is stored can only depend on
    // its name; bg.JPG shows that upper case counts too.
    const std::string text(4000, 'a');
    const std::vector<std::pair<std::string, bool>> members{
        {"_g", false},       {"itemsalt.xml", false}, {"itemstxt.png", true},  {"bg.JPG", true},
        {"a/b/c.mp3", true}, {"photo.jpeg", true},    {"gui_lumo.json", false}};
    for (const auto& [name, stored] : members) zip.add(name, text);
    // A name can be added once; the refused add leaves no member behind, as the count below shows.
    EXPECT_THROW(zip.add("_g", text), std::runtime_error);
    const std::vector<std::uint8_t> bytes = zip.bytes();
    // Asking for the bytes does not use up or change the writer, so a second call gives the same
    // result.
    EXPECT_EQ(bytes, zip.bytes()) << "the same content gives the same archive";
    const std::vector<bake::ZipMember> back = bake::readZip(bytes);
    ASSERT_EQ(back.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(back[i].name, members[i].first);
        EXPECT_EQ(back[i].stored, members[i].second) << back[i].name;
        EXPECT_EQ(std::string(back[i].bytes.begin(), back[i].bytes.end()), text);
    }
}
