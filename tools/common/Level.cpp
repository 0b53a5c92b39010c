// Level baking: pictures cropped to their content, coordinates derived from the crops, icons made where none
// were drawn, one or more atlases, and the catalogue checked against the bundle's texture names.
#include "common/Level.h"

#include "common/AtlasPacker.h"
#include "common/Parallel.h"
#include "common/Svg.h"
#include "common/ZipWriter.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

namespace bake {

namespace fs = std::filesystem;

bool isLevelGuid(const std::string& text) {
    static constexpr std::string_view shape = "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX";
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
        if (shape[i] == '-' ? c != '-' : !hex) return false;
    }
    return true;
}

namespace {

constexpr double kIconInnerShare = 104.0 / 120.0;  // of the card, for the picture inside
constexpr int kHeroWidth = 480;
constexpr int kHeroHeight = 1104;

/// A picture source (SVG, or PNG at baked size) and what was made of it.
struct Picture {
    std::string name;
    fs::path file;
    std::unique_ptr<SvgDocument> svg;
    Image image;
    Rect content;  ///< content bounds on the canvas
    bool cropped = false;
    bool failed = false;
    std::string error;
};

std::vector<std::uint8_t> readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void load(Picture& p) {
    if (p.file.extension() == ".png") {
        const std::vector<std::uint8_t> bytes = readBytes(p.file);
        try {
            p.image = decodePng(bytes);
        } catch (const std::runtime_error& e) {
            throw std::runtime_error(p.file.string() + ": " + e.what());
        }
    } else {
        p.svg = SvgDocument::load(p.file);
        p.image = p.svg->render();
    }
    p.content = contentBounds(p.image);
}

/// Picture sources of a folder by texture name (SVG preferred over PNG when both exist).
std::map<std::string, fs::path> sourcesIn(const fs::path& folder) {
    std::map<std::string, fs::path> found;
    if (!fs::is_directory(folder)) return found;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
        const fs::path& f = e.path();
        if (!e.is_regular_file() || (f.extension() != ".svg" && f.extension() != ".png")) continue;
        auto [at, fresh] = found.emplace(f.stem().string(), f);
        if (!fresh && f.extension() == ".svg") at->second = f;
    }
    return found;
}

/// Item-list geometry. The strip is laid out for the narrowest common stage, 450 units wide (9:16 screens);
/// wider stages show more margin at the right. Icons over 80 px are shown fitted into 76 units, smaller ones
/// at their own size. Up to six icons share a row of large cards whose body is drawn smaller than the
/// picture, so that six fit at full sharpness; longer categories get smaller cards at a closer pitch.
constexpr double kStripWidth = 450, kStripHeight = 110;
constexpr double kRowWidth = 426;  // from the first card's left edge to the last one's right edge, at most
constexpr double kCardGap = 4;
constexpr double kFittedSize = 76;  // what the item list makes of a picture over 80 px

struct StripLayout {
    int card;          ///< generated icon card in pixels
    double shown;      ///< its displayed size in units
    double pitch;      ///< from one icon's left edge to the next one's
    double bodyShare;  ///< of the card's side that the drawn card takes up (the rest is transparent)
};

StripLayout stripLayout(std::size_t items) {
    if (items <= 6) {
        constexpr double body = 66;
        return {kIconCardSize, kFittedSize, body + 6, body / kFittedSize};
    }
    const double n = static_cast<double>(items);
    const int card = std::clamp(static_cast<int>((kRowWidth - kCardGap * (n - 1)) / n), 48, 56);
    // Past eight, the cards spread over the row, overlapping when they must.
    const double pitch = std::min(card + kCardGap, (kRowWidth - card) / (n - 1));
    return {card, static_cast<double>(card), pitch, 1};
}

// Light items (white, pale pastels) on the cream card: above this mean lightness they get a card of a
// deeper tone instead, so that they stand out in the strip and in the worn-items column.
constexpr double kLightItem = 0.84;
// Every generated icon has a soft ink contour round its picture, so thin or pale parts (a string of pearls,
// a white parasol) keep their shape on any card: its width in card pixels per body pixel, and its opacity.
constexpr double kContourShare = 1.0 / 44.0, kContourAlpha = 0.62;
constexpr std::uint32_t kCream = 0xFFF6EC, kLightItemCard = 0xD9E6F5, kRose = 0xED3A7B, kInk = 0x4A3B47;

void setSource(cairo_t* cr, std::uint32_t rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

// Draws the picture's content fitted into the middle of a size x size surface.
void drawFitted(cairo_t* cr, const Picture& worn, int size, double inner) {
    const Rect& c = worn.content;
    // Small items are enlarged a little, never beyond 1.5 times, so that a ring does not turn into a blur.
    const double scale = std::min({inner / c.width, inner / c.height, 1.5});
    const double x = (size - c.width * scale) / 2, y = (size - c.height * scale) / 2;
    if (worn.svg) {
        worn.svg->renderInto(cr, c, x, y, scale);
        return;
    }
    const Image part = crop(worn.image, c);
    cairo_surface_t* src = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, part.width, part.height);
    unsigned char* data = cairo_image_surface_get_data(src);
    const int stride = cairo_image_surface_get_stride(src);
    for (int row = 0; row < part.height; ++row) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
        for (int col = 0; col < part.width; ++col) {
            const std::uint8_t* p = part.pixel(col, row);
            const unsigned a = p[3];
            out[col] = (a << 24) | ((p[0] * a / 255) << 16) | ((p[1] * a / 255) << 8) | (p[2] * a / 255);
        }
    }
    cairo_surface_mark_dirty(src);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, src, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(src);
}

// Mean lightness (0..1) of the picture's pixels, weighted by their coverage.
double meanLightness(const Image& art) {
    double sum = 0, weight = 0;
    for (int y = 0; y < art.height; ++y)
        for (int x = 0; x < art.width; ++x) {
            const std::uint8_t* p = art.pixel(x, y);
            const double a = p[3] / 255.0;
            sum += a * (0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]) / 255.0;
            weight += a;
        }
    return weight > 0 ? sum / weight : 0;
}

// The picture's coverage grown by `radius` pixels, in ink, as a premultiplied cairo surface.
cairo_surface_t* contourOf(const Image& art, double radius) {
    const int r = static_cast<int>(std::ceil(radius));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, art.width, art.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < art.height; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < art.width; ++x) {
            int cover = 0;
            for (int dy = -r; dy <= r && cover < 255; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= art.width || sy >= art.height) continue;
                    if (dx * dx + dy * dy > radius * radius) continue;
                    cover = std::max<int>(cover, art.pixel(sx, sy)[3]);
                }
            const unsigned a = static_cast<unsigned>(cover * kContourAlpha);
            out[x] = (a << 24) | ((((kInk >> 16) & 0xFF) * a / 255) << 16) |
                     ((((kInk >> 8) & 0xFF) * a / 255) << 8) | ((kInk & 0xFF) * a / 255);
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The card that generated icons sit on (cream with a rose outline, or a deeper tone under a light item),
// with the cropped worn picture fitted inside and outlined in ink, centred on a transparent square of
// layout.card pixels.
Image makeIconCard(const Picture& worn, const StripLayout& layout) {
    const int size = layout.card;
    const double body = size * layout.bodyShare;

    cairo_surface_t* artSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* artCr = cairo_create(artSurface);
    drawFitted(artCr, worn, size, body * kIconInnerShare);
    cairo_destroy(artCr);
    cairo_surface_flush(artSurface);
    const Image art = imageFromCairo(cairo_image_surface_get_data(artSurface), size, size,
                                     cairo_image_surface_get_stride(artSurface));

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    const double inset = (size - body) / 2 + body / 60.0, radius = body / 6.0, s = size - 2 * inset;
    cairo_new_sub_path(cr);
    cairo_arc(cr, inset + s - radius, inset + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, inset + s - radius, inset + s - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, inset + radius, inset + s - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, inset + radius, inset + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
    setSource(cr, meanLightness(art) > kLightItem ? kLightItemCard : kCream);
    cairo_fill_preserve(cr);
    setSource(cr, kRose);
    cairo_set_line_width(cr, std::max(1.5, body / 40.0));
    cairo_stroke(cr);

    cairo_surface_t* contour = contourOf(art, std::max(1.0, body * kContourShare));
    cairo_set_source_surface(cr, contour, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(contour);
    cairo_set_source_surface(cr, artSurface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(artSurface);

    cairo_destroy(cr);
    cairo_surface_flush(surface);
    Image card = imageFromCairo(cairo_image_surface_get_data(surface), size, size,
                                cairo_image_surface_get_stride(surface));
    cairo_surface_destroy(surface);
    return card;
}

void layOutIcons(nlohmann::json& data) {
    const std::size_t n = data.size();
    if (n == 0) return;
    const StripLayout layout = stripLayout(n);
    const double x0 = (kStripWidth - (n - 1) * layout.pitch - layout.shown) / 2;
    const double y0 = (kStripHeight - layout.shown) / 2;
    for (std::size_t i = 0; i < n; ++i) {
        nlohmann::json& item = data[i];
        if (!item.is_object()) continue;
        // Whole units: the item list uses the integer part anyway.
        if (!item.contains("mx")) item["mx"] = static_cast<int>(x0 + i * layout.pitch);
        if (!item.contains("my")) item["my"] = static_cast<int>(y0);
    }
}

bool isPoint(const nlohmann::json& p) {
    return p.is_object() && p.contains("x") && p["x"].is_number() && p.contains("y") && p["y"].is_number();
}

}  // namespace

LevelOutput bakeLevel(const fs::path& dir, const LevelOptions& options) {
    LevelOutput out;
    const fs::path jsonFile = dir / "level.json";
    const auto problem = [&](const std::string& place, const std::string& message) {
        out.problems.push_back({place, message});
    };
    nlohmann::json level;
    try {
        std::ifstream in(jsonFile, std::ios::binary);
        if (!in) {
            problem(jsonFile.string(), "missing: every level folder needs its level.json");
            return out;
        }
        level = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        problem(jsonFile.string(), std::string("not valid JSON: ") + e.what());
        return out;
    }
    const std::string where = jsonFile.string() + " ";
    if (!level.is_object() || !level.contains("catalogue") || !level["catalogue"].is_object()) {
        problem(jsonFile.string(), "needs an object \"catalogue\"");
        return out;
    }
    out.guid = level.value("guid", "");
    out.theme = level.value("theme", "");
    out.intro = level.value("intro", "");
    if (!isLevelGuid(out.guid))
        problem(where + "guid", "\"" + out.guid + "\" is no upper-case 8-4-4-4-12 GUID");
    if (out.intro.empty()) problem(where + "intro", "missing (the map bubble's sentence)");
    nlohmann::json catalogue = level["catalogue"];

    // Gather every picture: the hero, worn pictures, drawn icons, tabs.
    std::vector<Picture> pictures;
    std::map<std::string, std::size_t> byName;
    std::map<std::string, fs::path> wornSources = sourcesIn(dir / "items");
    const std::map<std::string, fs::path> cardSources = sourcesIn(dir / "cards");
    const auto addPicture = [&](const std::string& name, const fs::path& file, bool cropped) {
        auto [at, fresh] = byName.emplace(name, pictures.size());
        if (!fresh) {
            problem(file.string(), "texture \"" + name + "\" is drawn twice (also " +
                                       pictures[at->second].file.string() + ")");
            return;
        }
        Picture p;
        p.name = name;
        p.file = file;
        p.cropped = cropped;
        pictures.push_back(std::move(p));
    };
    if (fs::is_regular_file(options.hero)) {
        addPicture("hero", options.hero, true);
    } else {
        problem(options.hero.string(), "missing: the heroine's picture");
    }
    for (const auto& [name, file] : wornSources) addPicture(name, file, true);
    for (const auto& [name, file] : cardSources) addPicture(cardTexture(name), file, true);
    for (const auto& [name, file] : sourcesIn(dir / "icons")) addPicture(name, file, true);
    for (const auto& [name, file] : sourcesIn(dir / "tabs")) addPicture(name, file, false);

    parallelFor(pictures.size(), options.threads, [&](std::size_t i) {
        try {
            load(pictures[i]);
        } catch (const std::runtime_error& e) {
            pictures[i].failed = true;
            pictures[i].error = e.what();
        }
    });
    for (Picture& p : pictures) {
        if (p.failed) {
            problem(p.file.string(), p.error);
        } else if (p.content.empty()) {
            problem(p.file.string(), "the picture is empty (fully transparent)");
            p.failed = true;
        }
    }
    const auto find = [&](const std::string& name) -> Picture* {
        auto it = byName.find(name);
        return it == byName.end() || pictures[it->second].failed ? nullptr : &pictures[it->second];
    };

    Rect heroCrop{0, 0, kHeroWidth, kHeroHeight};
    int canvasW = kHeroWidth, canvasH = kHeroHeight;
    if (Picture* hero = find("hero")) {
        heroCrop = hero->content;
        canvasW = hero->image.width;
        canvasH = hero->image.height;
    }
    for (const auto& [name, file] : wornSources) {
        Picture* p = find(name);
        if (p && (p->image.width != canvasW || p->image.height != canvasH)) {
            problem(file.string(), "is " + std::to_string(p->image.width) + " x " +
                                       std::to_string(p->image.height) +
                                       " px; worn pictures are drawn on the hero's " +
                                       std::to_string(canvasW) + " x " + std::to_string(canvasH) + " canvas");
        }
    }
    for (const auto& [name, file] : cardSources) {
        if (!wornSources.count(name)) {
            problem(file.string(), "is the card picture of \"" + name + "\", which has no worn picture");
            continue;
        }
        Picture* p = find(cardTexture(name));
        if (p && (p->image.width != canvasW || p->image.height != canvasH)) {
            problem(file.string(), "is " + std::to_string(p->image.width) + " x " +
                                       std::to_string(p->image.height) +
                                       " px; card pictures are drawn on the hero's " +
                                       std::to_string(canvasW) + " x " + std::to_string(canvasH) + " canvas");
        }
    }

    // Coordinates from the crops, icons where none were drawn, icon-strip places.
    std::vector<Picture> generated;
    if (catalogue.contains("game") && catalogue["game"].is_array()) {
        for (nlohmann::json& category : catalogue["game"]) {
            if (!category.is_object() || !category.contains("data") || !category["data"].is_array()) continue;
            const StripLayout layout = stripLayout(category["data"].size());
            for (nlohmann::json& item : category["data"]) {
                if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) continue;
                const std::string name = item["name"];
                const Picture* worn = wornSources.count(name) ? find(name) : nullptr;
                // A missing worn picture is reported once, by name; zero coordinates keep it from being
                // reported again as missing coordinates.
                if (!item.contains("x"))
                    item["x"] = worn ? (worn->content.x - heroCrop.x) / kLevelScale : 0.0;
                if (!item.contains("y"))
                    item["y"] = worn ? (worn->content.y - heroCrop.y) / kLevelScale : 0.0;
                if (!item.contains("menu") || !item["menu"].is_string()) continue;
                const std::string menu = item["menu"];
                const bool known =
                    byName.count(menu) || std::any_of(generated.begin(), generated.end(),
                                                      [&](const Picture& g) { return g.name == menu; });
                if (worn && !known) {
                    // A card picture of the item (the same item without the hand that holds it, say) stands
                    // in for the worn one on the card.
                    const Picture* card = find(cardTexture(name));
                    const Picture& shown = card ? *card : *worn;
                    Picture icon;
                    icon.name = menu;
                    icon.file = shown.file;
                    icon.image = makeIconCard(shown, layout);
                    icon.content = {0, 0, layout.card, layout.card};
                    generated.push_back(std::move(icon));
                }
            }
            layOutIcons(category["data"]);
        }
    }
    // A malformed "avatar" stays as it is, for the check below to report.
    const nlohmann::json canvasAt = catalogue.value("avatar", nlohmann::json{{"x", 95}, {"y", 0}});
    if (isPoint(canvasAt)) {
        catalogue["avatar"] = {{"x", canvasAt["x"].get<double>() + heroCrop.x / kLevelScale},
                               {"y", canvasAt["y"].get<double>() + heroCrop.y / kLevelScale}};
    }
    if (catalogue.contains("headmask") && isPoint(catalogue["headmask"])) {
        const nlohmann::json given = catalogue["headmask"];
        catalogue["headmask"] = {{"x", given["x"].get<double>() - heroCrop.x},
                                 {"y", given["y"].get<double>() - heroCrop.y}};
    }

    // The other level files.
    {
        const auto single = [&](const char* source, const char* target, int w,
                                int h) -> std::optional<Picture> {
            Picture p;
            p.file = dir / source;
            if (!fs::exists(p.file)) {
                if (options.withFiles)
                    problem(p.file.string(), std::string("missing: it becomes the level's ") + target);
                return std::nullopt;
            }
            try {
                load(p);
            } catch (const std::runtime_error& e) {
                problem(p.file.string(), e.what());
                return std::nullopt;
            }
            if (w && (p.image.width != w || p.image.height != h)) {
                problem(p.file.string(), "is " + std::to_string(p.image.width) + " x " +
                                             std::to_string(p.image.height) + " px, should be " +
                                             std::to_string(w) + " x " + std::to_string(h));
            }
            return p;
        };
        if (auto bg = single("bg.svg", "bg.jpg", 768, 1280))
            out.files.emplace_back("bg.jpg", encodeJpeg(bg->image, 90));
        if (auto idea = single("idea.svg", "idea.png", 0, 0))
            out.files.emplace_back("idea.png", encodePng(idea->image));
        if (auto mask = single("headmask.svg", "headmask.png", 0, 0)) {
            if (mask->image.width == canvasW && mask->image.height == canvasH && !mask->content.empty()) {
                catalogue["headmask"] = {{"x", mask->content.x - heroCrop.x},
                                         {"y", mask->content.y - heroCrop.y}};
                out.files.emplace_back("headmask.png", encodePng(crop(mask->image, mask->content)));
            } else {
                out.files.emplace_back("headmask.png", encodePng(mask->image));
            }
        }
    }

    // Atlases.
    std::vector<PackInput> inputs;
    for (Picture& p : pictures) {
        if (p.failed) continue;
        inputs.push_back({p.name, p.cropped ? crop(p.image, p.content) : std::move(p.image), std::nullopt,
                          std::nullopt, std::nullopt, false});
    }
    for (Picture& g : generated)
        inputs.push_back({g.name, std::move(g.image), std::nullopt, std::nullopt, std::nullopt, false});
    std::set<std::string> textures;
    for (const PackInput& in : inputs) textures.insert(in.name);
    out.textures.assign(textures.begin(), textures.end());

    for (Problem& p : validateCatalogue(catalogue, textures))
        problem(where + "catalogue." + p.place, p.message);
    out.catalogue = catalogue;

    std::vector<AtlasPage> pages;
    try {
        pages = packAtlas(inputs);
    } catch (const std::runtime_error& e) {
        problem(dir.string(), e.what());
        return out;
    }
    // Lossless WebP: the same pixels as PNG in about 60 % of the bytes, and decoded in a third of the time.
    std::vector<std::vector<std::uint8_t>> encoded(pages.size());
    parallelFor(pages.size(), options.threads,
                [&](std::size_t i) { encoded[i] = encodeWebpLossless(pages[i].image); });
    ZipWriter zip;
    zip.add("_g", catalogue.dump(1));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string stem = i == 0 ? "items" : "items" + std::to_string(i);
        zip.add(stem + "alt.xml", atlasXml(pages[i], stem + "txt.webp"));
        zip.add(stem + "txt.webp", std::move(encoded[i]));
    }
    out.bundle = zip.bytes();
    return out;
}

}  // namespace bake
