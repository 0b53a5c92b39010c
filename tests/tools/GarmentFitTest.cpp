// How the levels' garments sit on each other. Every worn picture is drawn on the hero's canvas, so the
// pictures compare pixel for pixel: a skirt or a pair of trousers must hide the hips beneath it and the
// level's default dress (the base that tops and bottoms are worn over), and a top must hide that dress
// beside it.
#include "common/Svg.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
const fs::path kAssets = fs::path(DRESSUP_SOURCE_DIR) / "assets";

// Anti-aliased outline pixels beside an edge are not a gap.
constexpr int kEdgeSlack = 2;
// The centre line of the hero canvas, and the row where the legs part.
constexpr int kCentreX = 240, kCrotchY = 612;

bool opaque(const bake::Image& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width && y < image.height && image.pixel(x, y)[3] >= 128;
}

struct Rows {
    int first = -1, last = -1;
};

Rows opaqueRows(const bake::Image& image) {
    Rows rows;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (opaque(image, x, y)) {
                if (rows.first < 0) rows.first = y;
                rows.last = y;
                break;
            }
    return rows;
}

struct Level {
    fs::path dir;
    std::string base;  // the default dress
    std::vector<std::string> tops, bottoms;
};

std::vector<Level> levels() {
    std::vector<Level> out;
    for (const auto& entry : fs::directory_iterator(kAssets / "levels")) {
        Level level{entry.path(), {}, {}, {}};
        std::ifstream in(entry.path() / "level.json");
        const nlohmann::json doc = nlohmann::json::parse(in);
        level.base = doc["catalogue"]["defaultc"].get<std::string>();
        for (const auto& item : fs::directory_iterator(entry.path() / "items")) {
            const std::string name = item.path().stem().string();
            if (name.starts_with("cat03_")) level.tops.push_back(name);
            if (name.starts_with("cat04_")) level.bottoms.push_back(name);
        }
        std::sort(level.tops.begin(), level.tops.end());
        std::sort(level.bottoms.begin(), level.bottoms.end());
        out.push_back(std::move(level));
    }
    std::sort(out.begin(), out.end(), [](const Level& a, const Level& b) { return a.dir < b.dir; });
    return out;
}

bake::Image item(const Level& level, const std::string& name) {
    return bake::rasterise(level.dir / "items" / (name + ".svg"));
}

// The span of opaque pixels of row y that holds x (empty when x is not opaque).
struct Span {
    int left = 0, right = -1;
};

Span spanAt(const bake::Image& image, int x, int y) {
    if (!opaque(image, x, y)) return {};
    Span span{x, x};
    while (opaque(image, span.left - 1, y)) --span.left;
    while (opaque(image, span.right + 1, y)) ++span.right;
    return span;
}

// Pixels of `under`'s span around the centre line of row y that `over` leaves uncovered, less the slack at
// each end of the span.
int uncoveredInRun(const bake::Image& under, const bake::Image& over, int y) {
    const Span run = spanAt(under, kCentreX, y);
    int uncovered = 0;
    for (int x = run.left + kEdgeSlack; x <= run.right - kEdgeSlack; ++x)
        if (!opaque(over, x, y)) ++uncovered;
    return uncovered;
}

TEST(GarmentFit, EverySkirtAndPairOfTrousersCoversTheHipsAndTheDefaultDressBeneathIt) {
    const bake::Image hero = bake::rasterise(kAssets / "hero" / "hero.svg");
    const std::vector<Level> all = levels();
    ASSERT_EQ(all.size(), 10u);
    for (const Level& level : all) {
        const bake::Image base = item(level, level.base);
        const Rows baseRows = opaqueRows(base);
        for (const std::string& name : level.bottoms) {
            const bake::Image bottom = item(level, name);
            const Rows rows = opaqueRows(bottom);
            ASSERT_GE(rows.first, 0) << name;
            std::ostringstream hips, dress;
            // Below the waistband down to where the legs part: the hips, whole.
            for (int y = rows.first + 16; y <= std::min(kCrotchY, rows.last); ++y)
                if (const int n = uncoveredInRun(hero, bottom, y)) hips << " y" << y << ":" << n;
            // From the waistband down: nothing of the dress, beside the bottom or between its legs.
            for (int y = rows.first + 4; y <= baseRows.last; ++y)
                if (const int n = uncoveredInRun(base, bottom, y)) dress << " y" << y << ":" << n;
            EXPECT_EQ(hips.str(), "") << level.dir.filename() << " " << name << ": skin shows beside it";
            EXPECT_EQ(dress.str(), "") << level.dir.filename() << " " << name << ": the default dress shows";
        }
    }
}

// A skirt or a pair of trousers layered over a top wears it tucked in: below the waistband nothing of the
// top's body shows beside the bottom or under its hem (the sleeves, apart from the body, do not count).
// Coats, which reach below where the legs part, are worn over the bottoms and not tucked in.
TEST(GarmentFit, EveryBottomWornOverATopHidesTheTopsHem) {
    constexpr int kWaistband = 4;  // rows of the bottom's top edge the top may still show beside
    for (const Level& level : levels()) {
        std::vector<std::pair<std::string, bake::Image>> bottoms;
        for (const std::string& name : level.bottoms) bottoms.emplace_back(name, item(level, name));
        for (const std::string& topName : level.tops) {
            const bake::Image top = item(level, topName);
            const Rows topRows = opaqueRows(top);
            if (topRows.last > kCrotchY) continue;
            for (const auto& [name, bottom] : bottoms) {
                const Rows rows = opaqueRows(bottom);
                std::ostringstream out;
                for (int y = rows.first + kWaistband; y <= topRows.last; ++y) {
                    const Span body = spanAt(top, kCentreX, y);
                    int showing = 0;
                    for (int x = body.left; x <= body.right; ++x) {
                        bool near = false;
                        for (int d = -kEdgeSlack; d <= kEdgeSlack && !near; ++d)
                            near = opaque(bottom, x + d, y) || opaque(bottom, x, y + d);
                        if (!near) ++showing;
                    }
                    if (showing) out << " y" << y << ":" << showing;
                }
                EXPECT_EQ(out.str(), "")
                    << level.dir.filename() << " " << name << " over " << topName << ": the top's hem shows";
            }
        }
    }
}

TEST(GarmentFit, EveryTopHidesTheSidesOfTheDefaultDressBeneathIt) {
    // The torso's sides, a little in from the hero's outline, either side of an open front.
    constexpr int kLeftSide = 205, kRightSide = 275;
    // Below the arms, where the dress's sleeves no longer join its body, down to above the hem's curve.
    constexpr int kBelowArms = 400, kHemCurve = 10;
    for (const Level& level : levels()) {
        const bake::Image base = item(level, level.base);
        for (const std::string& name : level.tops) {
            const bake::Image top = item(level, name);
            int torsoLast = -1;
            for (int y = 0; y < top.height; ++y)
                if (opaque(top, kLeftSide, y) && opaque(top, kRightSide, y)) torsoLast = y;
            ASSERT_GT(torsoLast, kBelowArms) << name;
            std::ostringstream out;
            for (int y = kBelowArms; y <= torsoLast - kHemCurve; ++y) {
                const Span left = spanAt(top, kLeftSide, y), right = spanAt(top, kRightSide, y);
                if (left.right < left.left || right.right < right.left) continue;
                const Span dress = spanAt(base, kCentreX, y);
                int showing = 0;
                for (int x = dress.left; x <= dress.right; ++x)
                    if (x < left.left - kEdgeSlack || x > right.right + kEdgeSlack) ++showing;
                if (showing) out << " y" << y << ":" << showing;
            }
            EXPECT_EQ(out.str(), "") << level.dir.filename() << " " << name
                                     << ": the default dress stands out";
        }
    }
}

}  // namespace
