/*
 * Lets a script look at and operate two display layers, the engine stage and the native stage. A
 * query builds a fresh layer list, flattens the object trees into entries in drawing order and
 * filters them by path pattern or texture name; the result becomes a window point to tap or drag,
 * a check, or a JSON report. Entries point into the layer list, so that list has to outlive them.
 * A demo scene gives the commands something to act on, and it must drop its display host before
 * its engine.
 */
#include "harness/DisplayCommands.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/Button.h"
#include "engine/DisplayHost.h"
#include "engine/Fonts.h"
#include "engine/TextField.h"
#include "engine/TextureAtlas.h"
#include "harness/DevAidsCommands.h"
#include "harness/FaultCommands.h"
#include "harness/LayoutCommands.h"
#include "harness/OutfitCommands.h"
#include "runtime/AssetVariants.h"
#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/WorkerPool.h"

namespace dressup {
namespace {

using engine::DisplayObject;
using engine::DisplayObjectContainer;
using engine::Rectangle;
using nlohmann::json;

// The map is a local static, so it exists by the first call, even one made while other globals are
// still being set up. Being ordered, it hands out the sections by name.
std::map<std::string, std::function<json()>>& statsSections() {
    static std::map<std::string, std::function<json()>> sections;
    return sections;
}

struct Layer {
    std::string prefix;  // "engine" or "native"
    engine::Stage* stage;
    // For the engine layer this scales by view port over stage size and then adds the view port's
    // origin. A 480-unit stage in a 960-pixel view port at x = 0 has a scale of 2, so stage x 100
    // lands on window x 200.
    engine::Matrix toWindow;  // stage units to window pixels
};

// Lists the engine layer before the native one, and callers take that as the drawing order.
// Without a host the list is empty, and without an engine it holds the native layer alone, so
// queries then find nothing instead of failing here.
std::vector<Layer> layers() {
    std::vector<Layer> out;
    engine::DisplayHost* host = engine::DisplayHost::current();
    if (!host) return out;
    if (engine::Engine* e = host->engine()) {
        const Rectangle vp = e->viewPort();
        out.push_back(
            {"engine",
             &e->stage(),
             {vp.width / e->stage().stageWidth(), 0, 0, vp.height / e->stage().stageHeight(), vp.x, vp.y}});
    }
    out.push_back({"native", &host->nativeStage(), host->nativeStage().contentMatrix()});
    return out;
}

// One step of a path: the child's name, its index and the skin part it is bound to (paths match either).
struct Segment {
    std::string first;
    int second;
    std::string part;
};

// One object found in a walk. The layer pointer leads into a vector owned by the caller, so an
// entry is good only while that vector is alive and unchanged.
struct Entry {
    DisplayObject* object;
    const Layer* layer;
    std::vector<Segment> segments;  // name and child index of each step from the stage
};

// Walks in pre-order: an object comes before its children, and a child's whole subtree before the
// next child. A stage with children A (holding A1) and B gives stage, A, A1, B. treeNode rebuilds
// the nesting from exactly this order. segs is one shared stack that each entry copies, so every
// push needs its pop; the stage itself has no segments.
void collect(DisplayObject* o, const Layer& layer, std::vector<Segment>& segs, std::vector<Entry>& out) {
    out.push_back({o, &layer, segs});
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(o))
        for (int i = 0; i < c->numChildren(); ++i) {
            segs.push_back({c->getChildAt(i)->name(), i, c->getChildAt(i)->part()});
            collect(c->getChildAt(i), layer, segs, out);
            segs.pop_back();
        }
}

// A pattern of '#' plus more text is compared with the child index alone, so "#2" finds the third
// child even if it has a name. Otherwise the name or the part may match. The empty checks keep
// objects without a name or part from matching through an empty string.
bool segmentMatches(const std::string& pattern, const Segment& seg) {
    if (pattern.size() > 1 && pattern[0] == '#') return pattern == "#" + std::to_string(seg.second);
    return (!seg.first.empty() && pattern == seg.first) || (!seg.part.empty() && pattern == seg.part);
}

// Matches pattern parts from pi on against steps from si on; both must run out together, so a
// pattern has to describe the whole way down from the stage. For "**.okButton" and the steps demo,
// okButton, the wildcard first takes no step and fails on demo, then takes one and matches.
bool pathMatches(const std::vector<std::string>& p, size_t pi, const std::vector<Segment>& s, size_t si) {
    if (pi == p.size()) return si == s.size();
    if (p[pi] == "**") {
        // k runs up to and including s.size(), so "**" may stand for no step at all or for all
        // that remain. A trailing "**" therefore matches the object before it as well as
        // everything below.
        for (size_t k = si; k <= s.size(); ++k)
            if (pathMatches(p, pi + 1, s, k)) return true;
        return false;
    }
    // The range check comes first because s[si] does not exist once the steps have run out.
    return si < s.size() && segmentMatches(p[pi], s[si]) && pathMatches(p, pi + 1, s, si + 1);
}

// Writes a path in the form that resolve reads: names where there are some, "#INDEX" otherwise.
// Siblings with the same name get the same text, so a printed path can match more than one object.
std::string pathOf(const Entry& e) {
    std::string path = e.layer->prefix + ":";
    for (size_t i = 0; i < e.segments.size(); ++i) {
        if (i) path += ".";
        path +=
            e.segments[i].first.empty() ? "#" + std::to_string(e.segments[i].second) : e.segments[i].first;
    }
    return path;
}

/// Every object a PATH names, in drawing order (engine layer first). Fails for a path without a layer.
std::vector<Entry> resolve(ScriptContext& c, const std::string& path, std::vector<Layer>& held) {
    // Without a colon the prefix is empty and the check below rejects the path. That check has to
    // come before the substr that skips the colon.
    const auto colon = path.find(':');
    const std::string prefix = colon == std::string::npos ? "" : path.substr(0, colon);
    if (prefix != "engine" && prefix != "native")
        c.fail("a path starts with engine: or native: (" + path + ")");
    // Empty pieces are dropped, so "engine:a..b" reads like "engine:a.b", and "engine:" alone
    // gives an empty pattern, which only the stage itself matches.
    std::vector<std::string> pattern;
    std::stringstream rest(path.substr(colon + 1));
    for (std::string seg; std::getline(rest, seg, '.');)
        if (!seg.empty()) pattern.push_back(seg);
    // Filled before anything is collected, because the entries returned point at its elements. The
    // caller keeps held for as long as it uses the result and must not resize it.
    held = layers();
    std::vector<Entry> all, out;
    for (const Layer& l : held) {
        if (l.prefix != prefix) continue;
        std::vector<Segment> segs;
        collect(l.stage, l, segs, all);
    }
    for (auto& e : all)
        if (pathMatches(pattern, 0, e.segments, 0)) out.push_back(e);
    return out;
}

// Takes the bounds in the stage's own units first and then maps them to window pixels, so results
// from both layers can be compared and tapped alike.
Rectangle windowBounds(const Entry& e) {
    return e.layer->toWindow.transformBounds(e.object->getBounds(e.layer->stage));
}

// Null means that the object is not an Image, so quads, text fields and containers have no texture
// name here. The pointer leads to the texture's own string; read it before the image is changed or
// released.
const std::string* textureNameOf(DisplayObject* o) {
    if (auto* image = dynamic_cast<engine::Image*>(o)) return &image->texture()->name();
    return nullptr;
}

// A language twin ("index_play@en") answers to its plain name too, so one script serves every language.
bool textureMatches(const std::string& pattern, const std::string& name) {
    // The '@' in the pattern decides what is compared. "index_play" is held against the base name
    // and so finds "index_play@en", while a pattern "index_play@en" is held against the full name
    // and finds just that twin.
    const std::string plain =
        pattern.find('@') == std::string::npos ? runtime::AssetVariants::baseName(name) : name;
    // A final '*' makes the rest a prefix: "demo_*" takes "demo_star" and "demo_button_up", and
    // "*" alone takes every texture.
    if (!pattern.empty() && pattern.back() == '*')
        return plain.starts_with(pattern.substr(0, pattern.size() - 1));
    return plain == pattern;
}

/// Whether UTF-8 text holds a CJK character (ideographs, CJK punctuation, full-width forms).
bool hasChinese(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        char32_t code = c;
        std::size_t length = 1;
        // The length checks keep the reads inside the text. A sequence cut off at the end falls
        // through and counts as one byte, whose value of at most 0xFF lies below all the ranges
        // tested.
        if (c >= 0xF0 && i + 3 < text.size()) {
            code = char32_t(c & 0x07) << 18 | char32_t(text[i + 1] & 0x3F) << 12 |
                   char32_t(text[i + 2] & 0x3F) << 6 | char32_t(text[i + 3] & 0x3F);
            length = 4;
        } else if (c >= 0xE0 && i + 2 < text.size()) {
            // For the bytes E6 8D A2 this gives 0x6000 | 0x340 | 0x22 = U+6362, which is inside
            // the ideograph range.
            code =
                char32_t(c & 0x0F) << 12 | char32_t(text[i + 1] & 0x3F) << 6 | char32_t(text[i + 2] & 0x3F);
            length = 3;
        } else if (c >= 0xC0 && i + 1 < text.size()) {
            // Two-byte sequences end at U+07FF, below every range tested, so they are stepped over
            // without being decoded.
            length = 2;
        }
        // Ordinary kana and Hangul syllables fall into the gaps between these ranges and do not
        // count.
        if ((code >= 0x3000 && code <= 0x303F) || (code >= 0x3400 && code <= 0x9FFF) ||
            (code >= 0xFF00 && code <= 0xFFEF) || (code >= 0x20000 && code <= 0x2FFFF))
            return true;
        i += length;
    }
    return false;
}

/// The art sources below a folder by picture name (a file's name up to its first dot), with whether each
/// holds a Chinese character.
std::multimap<std::string, std::pair<std::string, bool>> artSources(const std::filesystem::path& folder) {
    // Several files can share a picture name, since subfolders are walked too and only the part
    // before the first dot counts: "body.svg" and "body.front.svg" are both filed under "body".
    std::multimap<std::string, std::pair<std::string, bool>> sources;
    // Errors in opening or advancing the walk end it without an exception, and the pictures
    // gathered so far are returned. A missing folder thus looks like an empty one, which is why
    // nochinese checks the folder itself.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (!it->is_regular_file() || !file.ends_with(".svg")) continue;
        const runtime::ReadResult read = runtime::Files::read(it->path());
        // A file that cannot be read is still listed, marked as holding no Chinese.
        sources.emplace(file.substr(0, file.find('.')),
                        std::make_pair(it->path().string(), read.ok() && hasChinese(read.text())));
    }
    return sources;
}

/// What an effectively visible object shows in Chinese: its text, or the art source its texture is drawn
/// from (the language twin the game would have taken, else the plain one). Empty when nothing.
std::string chineseShownBy(DisplayObject* o,
                           const std::multimap<std::string, std::pair<std::string, bool>>& sources) {
    // A text field is judged by its text alone and does not go on to the texture lookup.
    if (auto* field = dynamic_cast<engine::TextField*>(o))
        return hasChinese(field->text()) ? "the text \"" + field->text() + "\"" : std::string();
    const std::string* texture = textureNameOf(o);
    if (!texture) return {};
    // The first candidate that has any source decides, and later ones are not looked at. If
    // "index_play@en" has a source without Chinese, the result is empty even when the plain
    // "index_play" has Chinese in it.
    for (const std::string& candidate : runtime::AssetVariants::candidates(*texture)) {
        auto [from, to] = sources.equal_range(candidate);
        if (from == to) continue;
        for (auto it = from; it != to; ++it)
            if (it->second.second) return "the picture " + it->second.first;
        return {};
    }
    return {};
}

/// Visible objects drawing a texture, in drawing order over both layers.
std::vector<Entry> drawingTexture(const std::string& pattern, std::vector<Layer>& held) {
    // As in resolve, the entries point into held, so the caller keeps it alive while using them.
    held = layers();
    std::vector<Entry> all, out;
    for (const Layer& l : held) {
        std::vector<Segment> segs;
        collect(l.stage, l, segs, all);
    }
    for (auto& e : all) {
        const std::string* name = textureNameOf(e.object);
        // Hidden objects are dropped here, unlike in resolve, so the INDEX of taptex and dragtex
        // counts visible objects only.
        if (name && textureMatches(pattern, *name) && e.object->isEffectivelyVisible()) out.push_back(e);
    }
    return out;
}

// Gives the earliest match in drawing order, or null. The pointer leads into the vector passed in,
// so it must not be used after that vector is gone.
const Entry* firstVisible(const std::vector<Entry>& entries) {
    for (auto& e : entries)
        if (e.object->isEffectivelyVisible()) return &e;
    return nullptr;
}

// The middle of the bounds in window pixels. A tap goes to this point and not to the object, so
// something drawn over the middle may get it instead.
engine::Point centreOf(const Entry& e) {
    const Rectangle b = windowBounds(e);
    return {b.x + b.width / 2, b.y + b.height / 2};
}

// Builds the node for e and uses up its descendants from the flat list. On entry it stands just
// after e; on return it stands after e's whole subtree. The iterator is passed by reference so
// that all levels of the recursion share this one position.
json treeNode(const Entry& e, std::vector<Entry>::const_iterator& it,
              std::vector<Entry>::const_iterator end) {
    DisplayObject* o = e.object;
    const Rectangle b = windowBounds(e);
    json node = {{"type", o->typeName()},
                 {"name", o->name()},
                 {"part", o->part().empty() ? json(nullptr) : json(o->part())},
                 {"path", pathOf(e)},
                 {"bounds", {b.x, b.y, b.width, b.height}},
                 {"visible", o->isEffectivelyVisible()},
                 {"ownVisible", o->visible()},
                 {"alpha", o->alpha()},
                 {"touchable", o->touchable()},
                 {"texture", nullptr},
                 {"text", nullptr},
                 {"children", json::array()}};
    if (const std::string* t = textureNameOf(o)) node["texture"] = *t;
    if (auto* tf = dynamic_cast<engine::TextField*>(o)) node["text"] = tf->text();
    // The entries are in pre-order: the ones right after this one, one level deeper, are its children.
    const size_t depth = e.segments.size();
    while (it != end && it->segments.size() == depth + 1) {
        // Steps past the child before recursing, because the call expects to start at the child's
        // own first descendant.
        const Entry& child = *it++;
        node["children"].push_back(treeNode(child, it, end));
    }
    return node;
}

void writeText(ScriptContext& c, const std::string& file, const std::string& text) {
    const auto err = runtime::Files::write(
        file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    if (err != runtime::FileError::None) c.fail("cannot write " + file + ": " + runtime::describe(err));
}

/// The JSON text of a value. Names and texts come from outside (bundles, feeds, build lists) and need not be
/// UTF-8: bytes that are not become U+FFFD rather than failing the command.
std::string dumpJson(const json& value) {
    return value.dump(2, ' ', false, json::error_handler_t::replace);
}

// Resident memory in kB as Linux reports it, or -1 where the file or the line is missing. For
// "VmRSS:   51200 kB", substr(6) cuts the label, and stol skips the blanks and stops at the unit,
// giving 51200.
long processMemoryKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return -1;
}

/// The developer scene of `engine-demo`, attached to the application for as long as the runner lives.
struct DemoScene {
    std::unique_ptr<engine::DisplayHost> host;
    runtime::Ref<engine::NativeStage> native;
    std::unique_ptr<engine::Engine> engine;
    runtime::Ref<engine::TextureAtlas> atlas;

    // The order matters: the host is made from the native stage, and the engine must exist before
    // the host is given its pointer. The build callback captures this, so the scene has to stay at
    // one address while the engine can call it.
    explicit DemoScene(runtime::Application& app) {
        // A default font that is already registered is kept.
        if (!engine::Fonts::isRegistered("default")) {
            const auto font = runtime::Files::appDir() / "fonts" / "wqy-microhei.ttc";
            engine::Fonts::setDefaultFont(font.string(), 0);
        }
        native = runtime::make<engine::NativeStage>(480, 800, app.width(), app.height());
        native->setScaleMode("showAll");
        host = std::make_unique<engine::DisplayHost>(app, native);
        // Keeps the width at 480 units and fits the height to the window's shape, so both axes
        // scale alike. A 720 x 1280 window gives a height of about 853.3 and a scale of 1.5 each
        // way.
        const float stageHeight = 480.0f * float(app.height()) / float(app.width());
        engine = std::make_unique<engine::Engine>([this, stageHeight] { return build(stageHeight); }, native,
                                                  Rectangle{0, 0, float(app.width()), float(app.height())});
        engine->stage().setStageSize(480, stageHeight);
        host->setEngine(engine.get());
        engine->start();
        auto banner = runtime::make<engine::Quad>(480, 60, 0x303040);
        banner->setName("banner");
        // 740 plus the height of 60 is 800, the bottom edge of the native stage.
        banner->setY(740);
        native->addChild(banner);
    }
    // The host goes first because it was given a plain pointer to the engine. Left to the reverse
    // order of the members, the engine would be destroyed while the host still held that pointer.
    ~DemoScene() {
        host.reset();
        engine.reset();
    }

    runtime::Ref<DisplayObject> build(float stageHeight) {
        auto root = runtime::make<engine::Sprite>();
        root->setName("demo");
        auto bg = runtime::make<engine::Quad>(480, stageHeight, 0xF3E6FF);
        bg->setName("background");
        root->addChild(bg);
        auto title = runtime::make<engine::TextField>(440, 60, "\xE6\x8D\xA2\xE8\xA3\x85 Dress-up engine", "",
                                                      34, 0x6A2C91, true);
        title->setName("title");
        title->setPosition(20, 40);
        root->addChild(title);

        // An atlas filled at run time: a star region and the button's two states.
        auto sheet = runtime::make<engine::BitmapData>(256, 128, true, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // A diamond with four arms: within 6 pixels of an axis the reach grows from 30 to
                // 40. The pixel (32, 0) has dx 0 and dy 32, so it is painted as part of an arm,
                // while (47, 47) has 15 + 15 = 30 and stays clear.
                const int dx = std::abs(x - 32), dy = std::abs(y - 32);
                if (dx + dy < 30 || ((dx < 6 || dy < 6) && dx + dy < 40))
                    sheet->setPixel32(x, y, 0xFFFFC83Du);
            }
        sheet->fillRect({64, 0, 160, 56}, 0xFF8E44ADu);
        // Inset by 4 on each side, so the darker fill shows as a border.
        sheet->fillRect({68, 4, 152, 48}, 0xFFB07CC6u);
        sheet->fillRect({64, 64, 160, 56}, 0xFF6C3483u);
        atlas = runtime::make<engine::TextureAtlas>(engine::Texture::fromBitmapData(sheet));
        // The regions repeat the rectangles painted above; change the two together.
        atlas->addRegion("demo_star", {0, 0, 64, 64});
        atlas->addRegion("demo_button_up", {64, 0, 160, 56});
        atlas->addRegion("demo_button_down", {64, 64, 160, 56});

        for (int i = 0; i < 3; ++i) {
            auto star = runtime::make<engine::Image>(atlas->getTexture("demo_star"));
            star->setPosition(90.0f + i * 120, 140);
            root->addChild(star);
        }
        auto status = runtime::make<engine::TextField>(440, 50, "waiting", "", 26, 0x333333);
        status->setName("status");
        status->setPosition(20, 240);
        root->addChild(status);
        auto button = runtime::make<engine::Button>(atlas->getTexture("demo_button_up"),
                                                    atlas->getTexture("demo_button_down"));
        button->setName("okButton");
        button->setPosition(160, 320);
        auto label =
            runtime::make<engine::TextField>(160, 56, "OK \xE7\xA1\xAE\xE5\xAE\x9A", "", 24, 0xFFFFFF, true);
        // Keeps the label from taking touches meant for the button beneath it.
        label->setTouchable(false);
        button->addChild(label);
        root->addChild(button);
        // A plain pointer is enough: the field and the button hang in the same tree under root, so
        // the field must stay there for as long as the button can trigger.
        engine::TextField* statusField = status.get();
        button->addEventListener(engine::Button::TRIGGERED, [statusField](runtime::Event&) {
            statusField->setText("triggered");
            runtime::console("DEMO: triggered");
        });
        return root;
    }
};

}  // namespace

// Registering a name again replaces the earlier section. The function is kept and called at every
// stats run, so whatever it captures must still be alive then.
void registerStatsSection(const std::string& name, std::function<json()> section) {
    statsSections()[name] = std::move(section);
}

json displayTree() {
    // Both keys are set up front, so a layer that is not attached appears as null and is not left
    // out.
    json out = {{"engine", nullptr}, {"native", nullptr}};
    for (const Layer& l : layers()) {
        std::vector<Entry> all;
        std::vector<Segment> segs;
        collect(l.stage, l, segs, all);
        // collect puts the stage in first, so there is always a front entry, and the walk starts
        // right after it.
        auto it = all.cbegin() + 1;
        out[l.prefix] = treeNode(all.front(), it, all.cend());
    }
    return out;
}

// Also works with no host or engine attached: their counters are then reported as 0.
json displayStats(const runtime::Application& app, std::chrono::steady_clock::time_point started) {
    const auto textures = engine::textureStats();
    engine::DisplayHost* host = engine::DisplayHost::current();
    engine::Engine* e = host ? host->engine() : nullptr;
    json out = {
        {"textures", {{"count", textures.count}, {"bytes", textures.bytes}, {"cpuBytes", textures.cpuBytes}}},
        {"drawCalls", host ? host->lastDrawCalls() : 0},
        {"engineDrawCalls", e ? e->drawCalls() : 0},
        {"framesDrawn", e ? e->framesDrawn() : 0},
        {"frames", app.frameCount()},
        {"virtualTimeMs", runtime::getTimer()},
        {"realTimeMs",
         std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count()},
        {"memoryKb", processMemoryKb()}};
    // The slice timings are added only where worker threads are not available, so readers must
    // allow for the key being absent.
    if (!runtime::WorkerPool::threadsAvailable()) {
        const runtime::SliceStats slices = runtime::workerSliceStats();
        out["workerSlices"] = {{"jobs", slices.jobs},
                               {"totalMs", slices.totalMs},
                               {"longestJobMs", slices.longestJobMs},
                               {"longestSliceMs", slices.longestSliceMs}};
    }
    // Added last, so a section named like a built-in key, such as "frames", replaces that value.
    for (const auto& [name, section] : statsSections()) out[name] = section();
    return out;
}

void registerDisplayCommands(ScriptRunner& runner) {
    // Taken at registration and copied into the stats command, so its real time counts from here
    // and not from the first frame.
    const auto started = std::chrono::steady_clock::now();
    // An empty holder that engine-demo fills. The command's lambda shares it and so keeps the
    // scene alive between runs; capturing the unique_ptr directly would make the lambda impossible
    // to copy.
    auto demo = std::make_shared<std::unique_ptr<DemoScene>>();

    registerDevAidsCommands(runner);
    registerFaultCommands(runner);
    registerOutfitCommands(runner);
    registerLayoutCommands(runner);

    runner.registerCommand("engine-demo", [demo](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 0, 0, "engine-demo");
        if (engine::DisplayHost::current()) c.fail("the display layers are already attached");
        *demo = std::make_unique<DemoScene>(c.application());
        c.step();
    });

    runner.registerCommand("shot-engine", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 1, "shot-engine FILE.png");
        engine::DisplayHost* host = engine::DisplayHost::current();
        if (!host || !host->engine()) c.fail("no engine is running");
        // Draws the engine layer only; the native stage is not in the picture.
        const auto png = host->engine()->drawToBitmapData()->encodePng();
        const auto err = runtime::Files::write(a[0], png);
        // An empty encoding counts as a failure as well, even if the write itself succeeded.
        if (png.empty() || err != runtime::FileError::None) c.fail("cannot write " + a[0]);
    });

    runner.registerCommand("tree", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 1, "tree FILE.json");
        writeText(c, a[0], dumpJson(displayTree()));
    });

    // Finds the point for tapname and dragname, telling a path that matches nothing from one whose
    // matches are all hidden. It relies on fail not returning, since e is null in that case. The
    // point is returned by value, so the layer list may end with the call.
    auto tapPath = [](ScriptContext& c, const std::string& path) {
        std::vector<Layer> held;
        const auto matches = resolve(c, path, held);
        const Entry* e = firstVisible(matches);
        if (!e) c.fail(matches.empty() ? "nothing at " + path : "nothing visible at " + path);
        return centreOf(*e);
    };
    runner.registerCommand("tapname", [tapPath](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 1, "tapname PATH");
        const auto p = tapPath(c, a[0]);
        c.tap(p.x, p.y);
    });
    // For screens that come only sometimes (a first visit's dialog): tapped when shown, passed over when not.
    runner.registerCommand("tapif", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 1, "tapif PATH");
        std::vector<Layer> held;
        const std::vector<Entry> matches = resolve(c, a[0], held);
        const Entry* e = firstVisible(matches);
        // Both no match and only hidden matches pass quietly, but a path without a layer prefix
        // still fails in resolve.
        if (!e) return;
        const auto p = centreOf(*e);
        c.tap(p.x, p.y);
    });
    runner.registerCommand("dragname", [tapPath](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 4, 4, "dragname PATH DX DY MS");
        const auto p = tapPath(c, a[0]);
        // DX and DY are added in window pixels, not stage units: where the scale is 2, a DX of 100
        // moves 50 units on the stage.
        c.drag(p.x, p.y, p.x + float(c.number(a[1], "DX")), p.y + float(c.number(a[2], "DY")),
               c.number(a[3], "MS"));
    });

    auto texPoint = [](ScriptContext& c, const std::string& name, int index) {
        std::vector<Layer> held;
        const auto matches = drawingTexture(name, held);
        // Rejecting negative values here also makes the conversion to size_t below sound. With
        // three matches, indexes 0 to 2 are accepted.
        if (index < 0 || index >= int(matches.size()))
            c.fail("no visible object #" + std::to_string(index) + " draws texture " + name);
        return centreOf(matches[size_t(index)]);
    };
    runner.registerCommand("taptex", [texPoint](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 2, "taptex NAME [INDEX]");
        const auto p = texPoint(c, a[0], a.size() > 1 ? c.integer(a[1], "INDEX") : 0);
        c.tap(p.x, p.y);
    });
    runner.registerCommand("dragtex", [texPoint](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 4, 5, "dragtex NAME DX DY MS [INDEX]");
        const auto p = texPoint(c, a[0], a.size() > 4 ? c.integer(a[4], "INDEX") : 0);
        c.drag(p.x, p.y, p.x + float(c.number(a[1], "DX")), p.y + float(c.number(a[2], "DY")),
               c.number(a[3], "MS"));
    });

    // The language check: nothing on screen (texts of both layers, pictures by their art sources) is
    // Chinese. Meant for runs in a language other than Chinese.
    runner.registerCommand("nochinese", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 1, "nochinese ASSETS_DIR");
        const std::filesystem::path folder = c.besideScript(a[0]);
        // Has to be checked, because artSources returns an empty list for a missing folder and
        // every picture would then pass.
        if (!std::filesystem::is_directory(folder)) c.fail("no art sources folder " + folder.string());
        const auto sources = artSources(folder);
        std::string found;
        for (const Layer& l : layers()) {
            std::vector<Entry> all;
            std::vector<Segment> segs;
            collect(l.stage, l, segs, all);
            for (const Entry& e : all) {
                if (!e.object->isEffectivelyVisible()) continue;
                float alpha = 1;
                // Multiplies alpha up through all parents, since a faded container fades its
                // content. An alpha of 0.1 inside a parent of 0.05 gives 0.005 and is skipped as
                // not seen.
                for (DisplayObject* o = e.object; o; o = o->parent()) alpha *= o->alpha();
                if (alpha <= 0.01f) continue;
                const std::string what = chineseShownBy(e.object, sources);
                // Findings are gathered over both layers before failing, so one run names them
                // all.
                if (!what.empty()) found += "\n  " + pathOf(e) + ": " + what;
            }
        }
        if (!found.empty()) c.fail("Chinese on screen:" + found);
    });

    runner.registerCommand("expect", [](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 2, 2, "expect PATH visible|hidden|exists|absent");
        std::vector<Layer> held;
        std::vector<Entry> matches =
            a[0].starts_with("tex:") ? drawingTexture(a[0].substr(4), held) : resolve(c, a[0], held);
        // "hidden" is the plain opposite of "visible" and so also holds when nothing matches. With
        // "tex:" only visible objects are matched, which makes "exists" equal to "visible" and
        // "absent" equal to "hidden".
        const bool any = !matches.empty(), visible = firstVisible(matches) != nullptr;
        const std::string& want = a[1];
        // Gets no value for an unknown word; that branch relies on fail not returning.
        bool holds;
        if (want == "visible")
            holds = visible;
        else if (want == "hidden")
            holds = !visible;
        else if (want == "exists")
            holds = any;
        else if (want == "absent")
            holds = !any;
        else
            c.fail("usage: expect PATH visible|hidden|exists|absent");
        if (!holds)
            c.fail(a[0] + " is not " + want +
                   (any ? visible ? " (it is visible)" : " (it exists, hidden)" : " (nothing matches)"));
    });

    runner.registerCommand("stats", [started](ScriptContext& c, const std::vector<std::string>& a) {
        c.expectArgs(a, 1, 1, "stats FILE.json");
        writeText(c, a[0], dumpJson(displayStats(c.application(), started)));
    });

    runner.registerCondition("visible", [](ScriptContext& c, const std::string& path) {
        std::vector<Layer> held;
        // The temporary vector lasts until the end of this statement, long enough for the
        // comparison with null.
        return firstVisible(resolve(c, path, held)) != nullptr;
    });
    runner.registerCondition("exists", [](ScriptContext& c, const std::string& path) {
        std::vector<Layer> held;
        return !resolve(c, path, held).empty();
    });
    runner.registerCondition("tex", [](ScriptContext&, const std::string& name) {
        std::vector<Layer> held;
        return !drawingTexture(name, held).empty();
    });
}

}  // namespace dressup
