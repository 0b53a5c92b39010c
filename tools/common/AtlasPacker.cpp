// MaxRects (best short side fit, global best choice per step) over padded rectangles.
#include "common/AtlasPacker.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace bake {

namespace {

// Places rectangles on pages of bounded size and draws pictures there with their edges repeated
// outwards. packAtlas turns its inputs into size requests, gets one position per request from
// packRectangles, then crops, draws and lists each page; atlasXml writes one finished page as XML.
// packRectangles tries growing single pages through attempt, which places pinned pictures first,
// then first-page ones, then the rest, all in one MaxRectsBin. The bin works on padded rectangles,
// while placements and regions exclude the padding. Inputs, requests and placements share the same
// index throughout.
bool intersects(const Rect& a, const Rect& b) {
    // Strict comparisons let rectangles touch: {0, 0, 4, 4} and {4, 0, 4, 4} do not intersect,
    // because 4 < 4 is false.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Edges may coincide, so a rectangle contains itself and any equal one; place() has to allow for
// that when it drops duplicates.
bool contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// One page being filled. The free rectangles may overlap each other, but none overlaps a used one,
// so anything that fits inside a single free rectangle can be placed there.
class MaxRectsBin {
public:
    MaxRectsBin(int width, int height) : free_{{0, 0, width, height}}, width_(width), height_(height) {}

    // The space left over beside a rectangle, lower being better: the smaller leftover decides and
    // the larger one breaks ties.
    struct Score {
        int shortSide = std::numeric_limits<int>::max();
        int longSide = std::numeric_limits<int>::max();
        Rect at;
        bool operator<(const Score& o) const {
            return shortSide != o.shortSide ? shortSide < o.shortSide : longSide < o.longSide;
        }
    };

    // Tries the top-left corner of every free rectangle, without rotating. A 10 x 20 request in a
    // 12 x 50 space leaves 2 and 30, so its short side is 2 and its long side 30. On a full tie
    // the earlier free rectangle stays; nothing is returned when none is large enough.
    std::optional<Score> bestFit(int width, int height) const {
        std::optional<Score> best;
        for (const Rect& f : free_) {
            if (width > f.width || height > f.height) continue;
            const int dw = f.width - width, dh = f.height - height;
            Score s{std::min(dw, dh), std::max(dw, dh), {f.x, f.y, width, height}};
            if (!best || s < *best) best = s;
        }
        return best;
    }

    // Tests a fixed position against the page bounds and the used rectangles. Pins need this
    // because their position is given, not chosen from the free list.
    bool canPlaceAt(const Rect& r) const {
        if (r.x < 0 || r.y < 0 || r.x + r.width > width_ || r.y + r.height > height_) return false;
        return std::none_of(used_.begin(), used_.end(), [&](const Rect& u) { return intersects(u, r); });
    }

    // Marks r as used and rebuilds the free list. It does not check r, so callers pass either a
    // position from bestFit or one that canPlaceAt accepted.
    void place(const Rect& r) {
        used_.push_back(r);
        std::vector<Rect> next;
        for (const Rect& f : free_) {
            if (!intersects(f, r)) {
                next.push_back(f);
                continue;
            }
            // Each free rectangle that r cuts is replaced by up to four full-length strips around
            // r. Placing 30 x 20 in the corner of a free 100 x 100 leaves {30, 0, 70, 100} and {0,
            // 20, 100, 80}, which overlap on purpose so that each stays as large as possible.
            if (r.x > f.x) next.push_back({f.x, f.y, r.x - f.x, f.height});
            if (r.x + r.width < f.x + f.width)
                next.push_back({r.x + r.width, f.y, f.x + f.width - r.x - r.width, f.height});
            if (r.y > f.y) next.push_back({f.x, f.y, f.width, r.y - f.y});
            if (r.y + r.height < f.y + f.height)
                next.push_back({f.x, r.y + r.height, f.width, f.y + f.height - r.y - r.height});
        }
        free_.clear();
        for (std::size_t i = 0; i < next.size(); ++i) {
            bool redundant = false;
            for (std::size_t j = 0; j < next.size() && !redundant; ++j) {
                if (i == j) continue;
                // Of several equal strips only the first survives; without the j < i test they
                // would eliminate each other and the space would be lost.
                redundant = contains(next[j], next[i]) && (next[i] != next[j] || j < i);
            }
            if (!redundant) free_.push_back(next[i]);
        }
    }

private:
    std::vector<Rect> free_;
    std::vector<Rect> used_;
    int width_;
    int height_;
};

}  // namespace

namespace {

std::string describeIndex(std::size_t i) {
    return "picture " + std::to_string(i) + " ";
}

/// One packing attempt into bins of binW x binH, opening further bins when allowed. Returns nothing when the
/// pictures do not fit; throws for pins that cannot be honoured at all.
std::optional<std::vector<Placement>> attempt(const std::vector<PackRequest>& requests, int binW, int binH,
                                              bool morePages, const PackOptions& options) {
    const int pad = options.padding;
    std::vector<Placement> placements(requests.size());
    std::vector<std::size_t> pinned, first, rest;
    // A picture counts as pinned only with both coordinates set, and a pin takes precedence over
    // firstPage.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const PackRequest& r = requests[i];
        (r.pinX && r.pinY ? pinned : r.firstPage ? first : rest).push_back(i);
    }
    MaxRectsBin page0(binW, binH);
    for (std::size_t i : pinned) {
        const PackRequest& r = requests[i];
        // The padding reaches outside the pinned position, so with a padding of 2 a pin at x = 1
        // starts at -1 and is refused at every page size.
        const Rect padded{*r.pinX - pad, *r.pinY - pad, r.width + 2 * pad, r.height + 2 * pad};
        if (!page0.canPlaceAt(padded)) {
            // On a page below full size a failure only means that the caller should try a larger
            // one; at full size it is final.
            if (binW < options.maxSize || binH < options.maxSize) return std::nullopt;
            throw std::runtime_error(describeIndex(i) + "cannot be pinned at (" + std::to_string(*r.pinX) +
                                     ", " + std::to_string(*r.pinY) + ")");
        }
        page0.place(padded);
        placements[i] = {0, *r.pinX, *r.pinY};
    }

    // Fills one bin from `pending` by global best fit; returns what did not fit.
    const auto fill = [&](MaxRectsBin& bin, int pageIndex, std::vector<std::size_t> pending) {
        // Every step scores all pending pictures against all free rectangles and places the single
        // best pair, since each placement changes the free list.
        while (!pending.empty()) {
            std::optional<MaxRectsBin::Score> best;
            std::size_t bestAt = 0;
            for (std::size_t k = 0; k < pending.size(); ++k) {
                const PackRequest& r = requests[pending[k]];
                auto s = bin.bestFit(r.width + 2 * pad, r.height + 2 * pad);
                // Strictly better only, so ties go to the picture that comes earlier in pending;
                // that is how the order of the list matters.
                if (s && (!best || *s < *best)) {
                    best = s;
                    bestAt = k;
                }
            }
            if (!best) break;
            bin.place(best->at);
            placements[pending[bestAt]] = {pageIndex, best->at.x + pad, best->at.y + pad};
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(bestAt));
        }
        return pending;
    };

    // These go in before the unrestricted pictures, which could otherwise take their room on page
    // 0.
    std::vector<std::size_t> left = fill(page0, 0, first);
    if (!left.empty()) {
        if (binW < options.maxSize || binH < options.maxSize) return std::nullopt;
        throw std::runtime_error(describeIndex(left.front()) +
                                 "does not fit the first page beside the pinned pictures");
    }
    // Larger pictures first gives the best-fit choice something to fit the small ones around.
    std::stable_sort(rest.begin(), rest.end(), [&](std::size_t a, std::size_t b) {
        return std::max(requests[a].width, requests[a].height) >
               std::max(requests[b].width, requests[b].height);
    });
    // Page 0 still holds the pinned and first-page pictures; the others fill the gaps around them.
    left = fill(page0, 0, rest);
    if (!left.empty() && !morePages) return std::nullopt;
    for (int page = 1; !left.empty(); ++page) {
        MaxRectsBin bin(binW, binH);
        const std::size_t before = left.size();
        left = fill(bin, page, left);
        // A round on an empty page that places nothing would repeat for ever, so it ends in an
        // error.
        if (left.size() == before) throw std::runtime_error(describeIndex(left.front()) + "fits no page");
    }
    return placements;
}

}  // namespace

std::vector<Placement> packRectangles(const std::vector<PackRequest>& requests, const PackOptions& options) {
    const int pad = options.padding;
    long long area = 0;
    int minSide = 4;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const PackRequest& r = requests[i];
        // Rejects empty pictures and those too large even for a full page before any packing is
        // tried. The padding counts on both sides.
        if (r.width + 2 * pad > options.maxSize || r.height + 2 * pad > options.maxSize || r.width < 1 ||
            r.height < 1) {
            throw std::runtime_error(describeIndex(i) + "(" + std::to_string(r.width) + " x " +
                                     std::to_string(r.height) + ") does not fit a page of " +
                                     std::to_string(options.maxSize) + " x " +
                                     std::to_string(options.maxSize));
        }
        // Widened before multiplying, so that the product is not computed in int.
        area += static_cast<long long>(r.width + 2 * pad) * (r.height + 2 * pad);
        // No page side may be shorter than the longest padded side or the far edge of a pin: a 50
        // wide picture pinned at x = 100 with padding 2 needs 152.
        minSide = std::max({minSide, r.width + 2 * pad, r.height + 2 * pad});
        if (r.pinX && r.pinY)
            minSide = std::max({minSide, *r.pinX + r.width + pad, *r.pinY + r.height + pad});
    }
    // Squarish single pages first, growing in steps of 1/16, so small atlases stay small; then full pages.
    const int step = std::max(16, options.maxSize / 16);
    // Starts near the side of a square with the total padded area, as smaller squares cannot hold
    // everything. If a pin pushes this to maxSize or beyond, the loop is skipped and the full-size
    // attempt decides.
    int side = std::max(minSide, static_cast<int>(std::sqrt(static_cast<double>(area))));
    for (; side < options.maxSize; side += step) {
        // Tries the square, then a page half as high again: for a side of 400, heights of 400 and
        // 600.
        for (const int height : {side, std::min(options.maxSize, side + side / 2)}) {
            if (auto placed = attempt(requests, side, height, false, options)) return *placed;
        }
    }
    // Safe to dereference: at full size with further pages allowed, attempt either returns
    // placements or throws.
    return *attempt(requests, options.maxSize, options.maxSize, true, options);
}

namespace {

// Copies the picture into the page and repeats its outermost pixels over the padding around it.
void drawExtruded(Image& page, const Image& picture, int x, int y, int pad) {
    // The caller must leave pad pixels free on all four sides within the page, as nothing here
    // clips the border writes.
    blit(page, picture, x, y);
    const int w = picture.width, h = picture.height;
    for (int row = 0; row < h; ++row) {
        for (int p = 1; p <= pad; ++p) {
            std::memcpy(page.pixel(x - p, y + row), picture.pixel(0, row), 4);
            std::memcpy(page.pixel(x + w - 1 + p, y + row), picture.pixel(w - 1, row), 4);
        }
    }
    // The rows above and below are copied at full padded width after the sides are filled, which
    // also fills the corners. Doing this before the side loop would copy unfilled pixels into
    // them.
    const std::size_t rowBytes = static_cast<std::size_t>(w + 2 * pad) * 4;
    for (int p = 1; p <= pad; ++p) {
        std::memcpy(page.pixel(x - pad, y - p), page.pixel(x - pad, y), rowBytes);
        std::memcpy(page.pixel(x - pad, y + h - 1 + p), page.pixel(x - pad, y + h - 1), rowBytes);
    }
}

// For non-negative values: 5 becomes 8, and 8 stays 8.
int roundUp4(int v) {
    return (v + 3) / 4 * 4;
}

}  // namespace

std::vector<AtlasPage> packAtlas(const std::vector<PackInput>& inputs, const PackOptions& options) {
    std::vector<PackRequest> requests;
    requests.reserve(inputs.size());
    for (const PackInput& in : inputs) {
        requests.push_back({in.image.width, in.image.height, in.pinX, in.pinY, in.firstPage});
    }
    std::vector<Placement> placements;
    try {
        placements = packRectangles(requests, options);
    } catch (const std::runtime_error& e) {
        // Name the picture instead of its index.
        std::string message = e.what();
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            // The trailing space keeps "picture 1 " from matching a message about picture 12. The
            // text must agree with describeIndex.
            const std::string tag = "picture " + std::to_string(i) + " ";
            if (message.rfind(tag, 0) == 0) {
                message = "picture \"" + inputs[i].name + "\" " + message.substr(tag.size());
                break;
            }
        }
        throw std::runtime_error(message);
    }

    // Stays 0 for empty input, which then yields no pages.
    int pageCount = 0;
    for (const Placement& p : placements) pageCount = std::max(pageCount, p.page + 1);
    std::vector<int> widths(pageCount, 4), heights(pageCount, 4);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Placement& p = placements[i];
        // Crops each page to what it holds, including the right and bottom padding: x = 2, width
        // 30 and padding 2 give 34, later rounded up to 36.
        widths[p.page] = std::max(widths[p.page], p.x + inputs[i].image.width + options.padding);
        heights[p.page] = std::max(heights[p.page], p.y + inputs[i].image.height + options.padding);
    }
    std::vector<AtlasPage> pages(pageCount);
    for (int k = 0; k < pageCount; ++k) {
        // Rounding could pass a maxSize that is no multiple of 4, hence the cap; the contents
        // still fit because they were packed within maxSize.
        pages[k].image = Image(std::min(roundUp4(widths[k]), options.maxSize),
                               std::min(roundUp4(heights[k]), options.maxSize));
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Placement& p = placements[i];
        drawExtruded(pages[p.page].image, inputs[i].image, p.x, p.y, options.padding);
        pages[p.page].regions.push_back(
            {inputs[i].name, {p.x, p.y, inputs[i].image.width, inputs[i].image.height}, inputs[i].frame});
    }
    for (AtlasPage& page : pages) {
        // Regions were appended in input order; sorting gives the name order that AtlasPage
        // promises.
        std::sort(page.regions.begin(), page.regions.end(),
                  [](const Region& a, const Region& b) { return a.name < b.name; });
    }
    return pages;
}

std::string atlasXml(const AtlasPage& page, const std::string& imagePath) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("TextureAtlas");
    root.append_attribute("imagePath") = imagePath.c_str();
    for (const Region& r : page.regions) {
        pugi::xml_node sub = root.append_child("SubTexture");
        sub.append_attribute("name") = r.name.c_str();
        sub.append_attribute("x") = r.rect.x;
        sub.append_attribute("y") = r.rect.y;
        sub.append_attribute("width") = r.rect.width;
        sub.append_attribute("height") = r.rect.height;
        // The frame attributes appear only for regions that carry a frame.
        if (r.frame) {
            sub.append_attribute("frameX") = r.frame->x;
            sub.append_attribute("frameY") = r.frame->y;
            sub.append_attribute("frameWidth") = r.frame->width;
            sub.append_attribute("frameHeight") = r.frame->height;
        }
    }
    std::ostringstream out;
    // pugixml's own declaration is suppressed because the line below writes one that states the
    // encoding.
    doc.save(out, "  ", pugi::format_default | pugi::format_no_declaration);
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + out.str();
}

}  // namespace bake
