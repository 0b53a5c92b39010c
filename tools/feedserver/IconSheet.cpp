/*
 * Draws the icon sheet from geometry alone: each shape is a test of whether a point lies inside
 * it. drawIconSheet lays the tiles out in a grid and keeps finished sheets by tile count; drawTile
 * fills one tile, asking sampleTile for the colour at single points and smoothPixel for an average
 * where colours meet. sampleTile decides which layer a point belongs to and asks glyphInk about
 * the glyph. Colours are 0xRRGGBB until drawTile adds the alpha byte on storing them.
 */
#include "IconSheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <map>
#include <mutex>

namespace feedserver {

namespace {

// tileColor also repeats after ten, so tile 10 looks exactly like tile 0.
constexpr int GLYPHS = 10;
// Ink colours must not be 0, which glyphInk returns for "nothing painted".
constexpr std::uint32_t WHITE = 0xFFFFFF, ACCENT = 0xFFD45A;

struct Vec {
    float x, y;
};

bool inCircle(Vec p, Vec c, float r) {
    const float dx = p.x - c.x, dy = p.y - c.y;
    return dx * dx + dy * dy <= r * r;
}

bool inEllipse(Vec p, Vec c, float rx, float ry) {
    const float dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
    return dx * dx + dy * dy <= 1;
}

bool inBox(Vec p, float left, float top, float right, float bottom) {
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

// Even-odd rule: a ray from p towards larger x flips `inside` at each edge it crosses. j trails i
// and starts at the last corner, which closes the outline.
bool inPolygon(Vec p, const Vec* v, std::size_t n) {
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        // The edge must have one end above p.y and the other not, so a horizontal edge is skipped
        // and the division never meets a zero height.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside;
}

bool inPolygon(Vec p, std::initializer_list<Vec> corners) {
    return inPolygon(p, corners.begin(), corners.size());
}

// Corners of a five-pointed star, or centres of five petals, on a circle of radius r, the first at the top.
std::array<Vec, 5> onCircle(float r, float turn, float dy) {
    std::array<Vec, 5> points{};
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Five steps of 1.2566371 radians make a full turn. As y points down, taking off a quarter
        // turn puts point 0 at the top: r = 1 and dy = 0.08 give (0, -0.92).
        const float angle = static_cast<float>(k) * 1.2566371f + turn - 1.5707963f;
        points[k] = {r * std::cos(angle), r * std::sin(angle) + dy};
    }
    return points;
}

bool inStar(Vec p) {
    static const std::array<Vec, 10> corners = [] {
        // The inner corners are turned by half a step to fall between the outer ones. The shift of
        // 0.08 centres the star, which then reaches from -0.92 to about 0.89.
        const auto outer = onCircle(1.0f, 0, 0.08f), inner = onCircle(0.45f, 0.6283185f, 0.08f);
        std::array<Vec, 10> both{};
        for (std::size_t k = 0; k < 5; ++k) {
            // Outer and inner corners must alternate, since inPolygon joins them in array order.
            both[2 * k] = outer[k];
            both[2 * k + 1] = inner[k];
        }
        return both;
    }();
    return inPolygon(p, corners.data(), corners.size());
}

bool inHeart(Vec p) {
    // The curve has y up, so p.y is negated. Scale and shift put the lower tip (y = -1) at p.y =
    // 0.88 and the notch (y = 1) at about -0.65.
    const float x = p.x * 1.3f, y = -p.y * 1.3f + 0.15f;
    const float a = x * x + y * y - 1;
    return a * a * a - x * x * y * y * y <= 0;
}

// What glyph `kind` paints at p (glyph units: the glyph fits [-1, 1], y down): 0 nothing, else a colour.
std::uint32_t glyphInk(int kind, Vec p) {
    switch (kind) {
        case 0:
            return inStar(p) ? WHITE : 0;
        case 1:
            return inHeart(p) ? WHITE : 0;
        case 2: {  // flower
            // Tested before the petals, which reach to 0.56 - 0.36 = 0.2 from the centre and would
            // otherwise paint over this disc.
            if (inCircle(p, {0, 0}, 0.32f)) return ACCENT;
            static const std::array<Vec, 5> petals = onCircle(0.56f, 0, 0);
            for (Vec petal : petals)
                if (inCircle(p, petal, 0.36f)) return WHITE;
            return 0;
        }
        case 3:  // crescent moon with a little star
            if (inCircle(p, {0.55f, -0.55f}, 0.12f)) return ACCENT;
            // One disc minus another. The dot lies wholly in the cut-out part: its centre is about
            // 0.42 from the cutting disc's, and 0.42 + 0.12 is below 0.68.
            return inCircle(p, {-0.1f, 0.05f}, 0.85f) && !inCircle(p, {0.32f, -0.2f}, 0.68f) ? WHITE : 0;
        case 4:  // gem
            return inPolygon(p,
                             {{-0.55f, -0.6f}, {0.55f, -0.6f}, {0.95f, -0.15f}, {0, 0.9f}, {-0.95f, -0.15f}})
                       ? WHITE
                       : 0;
        case 5:  // music note
            return inEllipse(p, {-0.22f, 0.55f}, 0.36f, 0.28f) || inBox(p, 0.02f, -0.8f, 0.14f, 0.55f) ||
                           inPolygon(p, {{0.14f, -0.8f}, {0.7f, -0.5f}, {0.7f, -0.22f}, {0.14f, -0.5f}})
                       ? WHITE
                       : 0;
        case 6:  // cloud
            // The box fills the gaps between the circles and ends at 0.53, the lowest point of the
            // left one, for a flat base.
            return inCircle(p, {-0.45f, 0.15f}, 0.38f) || inCircle(p, {0.05f, -0.15f}, 0.5f) ||
                           inCircle(p, {0.5f, 0.15f}, 0.36f) || inBox(p, -0.45f, 0.15f, 0.5f, 0.53f)
                       ? WHITE
                       : 0;
        case 7: {  // paw
            if (inEllipse(p, {0, 0.38f}, 0.5f, 0.42f)) return WHITE;
            for (Vec toe : {Vec{-0.64f, -0.12f}, Vec{-0.24f, -0.5f}, Vec{0.24f, -0.5f}, Vec{0.64f, -0.12f}})
                if (inCircle(p, toe, 0.21f)) return WHITE;
            return 0;
        }
        case 8:  // crown with a jewel
            // The jewel lies inside the crown's outline, so it has to be tested first.
            if (inCircle(p, {0, 0.22f}, 0.15f)) return ACCENT;
            return inPolygon(p, {{-0.9f, 0.55f},
                                 {-0.9f, -0.45f},
                                 {-0.45f, 0},
                                 {0, -0.7f},
                                 {0.45f, 0},
                                 {0.9f, -0.45f},
                                 {0.9f, 0.55f}})
                       ? WHITE
                       : 0;
        default:  // balloon on a wavy string
            // The string starts at the knot's base, where the sine is 0, and is 0.06 wide, about 4
            // pixels at the tile's scale.
            return inEllipse(p, {0, -0.2f}, 0.6f, 0.7f) ||
                           inPolygon(p, {{-0.14f, 0.62f}, {0.14f, 0.62f}, {0, 0.44f}}) ||
                           (p.y >= 0.62f && p.y <= 0.98f &&
                            std::abs(p.x - 0.07f * std::sin((p.y - 0.62f) * 14)) <= 0.03f)
                       ? WHITE
                       : 0;
    }
}

std::uint32_t darker(std::uint32_t rgb, float share) {
    auto channel = [&](int shift) {
        return static_cast<std::uint32_t>(static_cast<float>((rgb >> shift) & 0xFF) * (1 - share)) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

bool inRoundedBox(float x, float y, float left, float top, float right, float bottom, float radius) {
    if (x < left || x > right || y < top || y > bottom) return false;
    // Clamping finds the nearest point of the inner box that holds the corner centres. With radius
    // 44, a point 1 in from both edges of a corner is about 61 away, so outside. The box must be
    // at least two radii wide and high, or std::clamp gets crossed limits.
    const float cx = std::clamp(x, left + radius, right - radius),
                cy = std::clamp(y, top + radius, bottom - radius);
    return inCircle({x, y}, {cx, cy}, radius);
}

// The tile's layers, bottom up: white ground, a darker lip under the rounded tile, the tile, the glyph's
// shadow and the glyph.
struct TileStyle {
    static constexpr float LEFT = 12, RIGHT = 244, TOP = 10, BOTTOM = 234, LIP = 12, RADIUS = 44;
    // The glyph covers x 58 to 198 and y 70 to 210, which leaves (128, 60) in the plain tile
    // colour that tileColor promises.
    static constexpr float GLYPH_X = 128, GLYPH_Y = 140, GLYPH_SIZE = 70, SHADOW = 6;
};

std::uint32_t sampleTile(int index, float x, float y) {
    using S = TileStyle;
    const std::uint32_t color = tileColor(index);
    if (!inRoundedBox(x, y, S::LEFT, S::TOP, S::RIGHT, S::BOTTOM + S::LIP, S::RADIUS)) return WHITE;
    // Inside the taller box but outside the tile itself leaves just the lip, 12 pixels at the
    // bottom.
    if (!inRoundedBox(x, y, S::LEFT, S::TOP, S::RIGHT, S::BOTTOM, S::RADIUS)) return darker(color, 0.3f);
    const Vec p{(x - S::GLYPH_X) / S::GLYPH_SIZE, (y - S::GLYPH_Y) / S::GLYPH_SIZE};
    // A shortcut past the glyph tests. The limits must stay beyond the glyph's reach of 1 plus the
    // shadow's 6 / 70, about 0.09 downwards.
    if (std::abs(p.x) > 1.2f || std::abs(p.y) > 1.3f) return color;
    const int kind = index % GLYPHS;
    if (const std::uint32_t ink = glyphInk(kind, p)) return ink;
    // Looking 6 pixels higher in the glyph paints its shadow 6 pixels lower, and only where the
    // glyph itself left no ink.
    return glyphInk(kind, {p.x, p.y - S::SHADOW / S::GLYPH_SIZE}) ? darker(color, 0.2f) : color;
}

// A pixel of tile `index`, averaged over 3 x 3 samples for smooth edges.
std::uint32_t smoothPixel(int index, int x, int y) {
    constexpr int N = 3;
    std::uint32_t r = 0, g = 0, b = 0;
    for (int sy = 0; sy < N; ++sy) {
        for (int sx = 0; sx < N; ++sx) {
            const std::uint32_t c =
                sampleTile(index, static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / N,
                           static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / N);
            r += (c >> 16) & 0xFF;
            g += (c >> 8) & 0xFF;
            b += c & 0xFF;
        }
    }
    constexpr std::uint32_t SAMPLES = N * N;
    // Adding half the sample count rounds to nearest: five white and four black samples give (1275
    // + 4) / 9 = 142.
    return ((r + SAMPLES / 2) / SAMPLES) << 16 | ((g + SAMPLES / 2) / SAMPLES) << 8 |
           (b + SAMPLES / 2) / SAMPLES;
}

// Tile `index` into the sheet at (ox, oy). Only pixels whose corners and centre disagree (edges) are
// supersampled: the rest are one colour throughout.
void drawTile(IconSheet& sheet, int index, int ox, int oy) {
    // One more than the tile's side, because pixel 255 needs corner 256. Neighbouring pixels share
    // corners, so each is sampled once.
    constexpr int SIDE = ICON_TILE + 1;
    std::vector<std::uint32_t> corners(static_cast<std::size_t>(SIDE) * SIDE);
    for (int y = 0; y < SIDE; ++y)
        for (int x = 0; x < SIDE; ++x)
            corners[static_cast<std::size_t>(y * SIDE + x)] =
                sampleTile(index, static_cast<float>(x), static_cast<float>(y));
    for (int y = 0; y < ICON_TILE; ++y) {
        for (int x = 0; x < ICON_TILE; ++x) {
            const auto at = [&](int cx, int cy) { return corners[static_cast<std::size_t>(cy * SIDE + cx)]; };
            const std::uint32_t c = at(x, y);
            const bool plain =
                at(x + 1, y) == c && at(x, y + 1) == c && at(x + 1, y + 1) == c &&
                sampleTile(index, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f) == c;
            // `ox` and `oy` must leave a whole tile inside the sheet, as nothing here checks the
            // bounds.
            sheet.pixels[static_cast<std::size_t>(oy + y) * static_cast<std::size_t>(sheet.width) +
                         static_cast<std::size_t>(ox + x)] =
                0xFF000000 | (plain ? c : smoothPixel(index, x, y));
        }
    }
}

}  // namespace

std::uint32_t tileColor(int index) {
    static const std::uint32_t palette[] = {0xE85D75, 0x4FA3E0, 0x6CC56C, 0xF2B134, 0x9B6CD6,
                                            0x3CC4B4, 0xF27A3A, 0x7A8CA8, 0xD65CB4, 0x8FB339};
    // `index` must not be negative: the remainder would be negative too.
    return palette[index % 10];
}

IconSheet drawIconSheet(int tiles) {
    tiles = std::max(tiles, 1);
    // Drawing takes a while in sanitized builds and every test server draws the same few sheets.
    static std::mutex mutex;
    static std::map<int, IconSheet> drawn;
    // Held while drawing, so a second caller wanting the same sheet waits and then gets a copy of
    // the stored one. Sheets stay stored until the program ends.
    std::lock_guard lock(mutex);
    if (auto found = drawn.find(tiles); found != drawn.end()) return found->second;
    IconSheet sheet;
    sheet.width = std::min(tiles, ICON_TILES_PER_ROW) * ICON_TILE;
    // Rounds up to whole rows: 10 tiles give (10 + 3) / 4 = 3 rows, a sheet of 1024 x 768.
    sheet.height = (tiles + ICON_TILES_PER_ROW - 1) / ICON_TILES_PER_ROW * ICON_TILE;
    // Cells without a tile keep this opaque white, such as the last two of a 10-tile sheet.
    sheet.pixels.assign(static_cast<std::size_t>(sheet.width) * static_cast<std::size_t>(sheet.height),
                        0xFFFFFFFF);
    for (int t = 0; t < tiles; ++t) {
        const int ox = (t % ICON_TILES_PER_ROW) * ICON_TILE, oy = (t / ICON_TILES_PER_ROW) * ICON_TILE;
        drawTile(sheet, t, ox, oy);
    }
    return drawn.emplace(tiles, std::move(sheet)).first->second;
}

}  // namespace feedserver
