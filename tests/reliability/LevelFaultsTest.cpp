// Faults of the whole program around a level, each run as a separate headless process opening the level
// directly (`--level`): broken level files, a full disk and an unreadable storage folder when the stores
// are flushed, touch storms over the game screen, and lifecycle changes and the back key while a level
// loads. After every run: no crash and no sanitizer report, and what the case must show (the failure
// panel, the level playing, the stores as last written). DRESSUP_FAULT_STORM_MS makes the storm longer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <random>
#include <sstream>

#include "reliability/ProgramRun.h"
#include "reliability/RunChecks.h"
#include "support/TempDir.h"
#include "support/ZipMaker.h"

namespace reliability {
namespace {

using nlohmann::json;

constexpr const char* LEVEL = "F808072C-20F2-4D64-871D-FFF32F3A7E25";

/// Both "gameReady"s (the title's, then the level's), and the entering image gone.
constexpr const char* LEVEL_READY =
    "until gameReady 30000\n"
    "until gameReady 30000\n"
    "wait 1200\n"
    "expect engine:**.dressupScene.entering absent\n";

/// Dresses two items of the first category one after the other: each drag puts its item on the avatar,
/// the second replacing the first in the same slot.
constexpr const char* TWO_DRAGS =
    // The first visit's how-to-play dialog, when this launch is one.
    "tapif engine:**.howToPlay.closeButton\n"
    "wait 700\n"
    "tapname engine:**.buttonPlaceHolder.#0\n"
    "wait 300\n"
    "dragtex icon_cat01_03 0 -400 500\n"
    "wait 300\n"
    "expect engine:**.model.cat01_03 visible\n"
    "dragtex icon_cat01_05 0 -400 500\n"
    "wait 300\n"
    "expect engine:**.model.cat01_05 visible\n"
    "expect engine:**.model.cat01_03 absent\n";

class LevelFaults : public ::testing::Test {
protected:
    void SetUp() override {
        if (!programBuilt()) GTEST_SKIP() << "needs the program and a baked application folder";
    }

    static fs::path app() { return DRESSUP_APP_DIR; }

    /// The options of a run of the level over `appDir`.
    std::vector<std::string> levelOptions(const fs::path& appDir, const fs::path& storage,
                                          const fs::path& script) const {
        auto o = runOptions(appDir, storage, script);
        o.insert(o.end(), {"--level", LEVEL});
        return o;
    }

    /// A copy of the application folder linking every entry but the level's folder, which is copied.
    fs::path appWithLevelCopy(const std::string& name) const {
        const fs::path copy = dir / name;
        fs::create_directories(copy);
        for (const auto& e : fs::directory_iterator(app()))
            if (e.path().filename() != LEVEL) fs::create_symlink(e.path(), copy / e.path().filename());
        fs::copy(app() / LEVEL, copy / LEVEL);
        return copy;
    }

    testsupport::TempDir dir;
};

// --- Broken level files -------------------------------------------------------------------------------

enum class Outcome { Panel, Plays };

struct FileCase {
    const char* file;
    const char* corruption;  // missing | truncated | garbage | oversized
    Outcome outcome;
};

std::ostream& operator<<(std::ostream& out, const FileCase& c) {
    return out << c.file << " " << c.corruption;
}

void spoil(const fs::path& file, const std::string& corruption) {
    if (corruption == "missing") {
        fs::remove(file);
        return;
    }
    if (corruption == "oversized") {
        // A small archive of zeros that would hold four times 40 MiB once inflated.
        const std::string zeros(40u << 20, '\0');
        const auto zip = testsupport::makeZip(
            {{"_g", "{}"}, {"a.bin", zeros}, {"b.bin", zeros}, {"c.bin", zeros}, {"d.bin", zeros}});
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(zip.data()), static_cast<std::streamsize>(zip.size()));
        return;
    }
    std::string bytes = readText(file);
    if (corruption == "truncated") bytes.resize(bytes.size() / 2);
    if (corruption == "garbage") {
        std::mt19937 random(7);
        for (std::size_t i = 64; i < bytes.size(); i += 97) bytes[i] = static_cast<char>(random());
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

class LevelFileFaults : public LevelFaults, public ::testing::WithParamInterface<const char*> {};

// What each broken file must give: the level's failure panel, whose button returns to the map, or the
// level playing on (a picture that decodes partly is drawn as far as it goes).
const FileCase FILE_CASES[] = {
    {"work.qdr", "missing", Outcome::Panel},     {"work.qdr", "truncated", Outcome::Panel},
    {"work.qdr", "garbage", Outcome::Panel},     {"work.qdr", "oversized", Outcome::Panel},
    {"bg.jpg", "missing", Outcome::Panel},       {"bg.jpg", "truncated", Outcome::Plays},
    {"bg.jpg", "garbage", Outcome::Panel},       {"idea.png", "missing", Outcome::Panel},
    {"idea.png", "truncated", Outcome::Panel},   {"idea.png", "garbage", Outcome::Panel},
    {"headmask.png", "missing", Outcome::Panel}, {"headmask.png", "truncated", Outcome::Panel},
    {"headmask.png", "garbage", Outcome::Panel},
};

TEST_P(LevelFileFaults, ShowTheFailurePanelOrPlayOn) {
    const std::string panelScript =
        "until gameReady 30000\n"
        "until visible:engine:**.loadFailedPanel.**.mapButton 30000\n"
        "expect engine:**.dressupScene.levelRoot.#0 absent\n"
        "tapname engine:**.loadFailedPanel.**.mapButton\n"
        "wait 300\n"
        "expect engine:**.dressupScene absent\n"
        "expect engine:app.worldMap visible\n"
        "quit\n";
    const auto panel = writeScript(dir.path(), "panel.script", panelScript);
    const auto plays =
        writeScript(dir.path(), "plays.script", std::string(LEVEL_READY) + TWO_DRAGS + "quit\n");
    int n = 0;
    for (const auto& c : FILE_CASES) {
        if (c.file != std::string(GetParam())) continue;
        std::ostringstream what;
        what << c;
        const fs::path copy = appWithLevelCopy("app-" + std::to_string(++n));
        spoil(copy / LEVEL / c.file, c.corruption);
        const auto r = runProgram(dir.path(), "level-file",
                                  levelOptions(copy, dir / ("storage-" + std::to_string(n)),
                                               c.outcome == Outcome::Panel ? panel : plays));
        expectClean(r, what.str());
        EXPECT_EQ(r.status, 0) << what.str() << "\n" << r.output;
        const std::string stopped = std::string("LEVEL: ") + LEVEL + "/" + c.file + ": ";
        if (c.outcome == Outcome::Panel) {
            EXPECT_TRUE(r.has(stopped)) << what.str() << ": the failed file is not logged\n" << r.output;
        } else {
            EXPECT_FALSE(r.has("the level stops loading")) << what.str() << "\n" << r.output;
            EXPECT_TRUE(r.has(std::string(c.file) + ": decoded with a warning: "))
                << what.str() << ": the partial decode is not logged\n"
                << r.output;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EachFile, LevelFileFaults,
                         ::testing::Values("work.qdr", "bg.jpg", "idea.png", "headmask.png"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

// --- Store faults -------------------------------------------------------------------------------------

/// The files of the storage folder's stores/ by name, with their bytes.
std::map<std::string, std::string> storeFiles(const fs::path& storage) {
    std::map<std::string, std::string> files;
    if (fs::exists(storage / "stores"))
        for (const auto& f : fs::directory_iterator(storage / "stores"))
            files[f.path().filename().string()] = readText(f.path());
    return files;
}

long long playTimes(const std::map<std::string, std::string>& stores) {
    for (const auto& [name, text] : stores) {
        const auto doc = json::parse(text, nullptr, false);
        if (doc.is_object() && doc.contains("values") && doc["values"].contains("playTimes"))
            return doc["values"]["playTimes"].get<long long>();
    }
    return 0;
}

TEST_F(LevelFaults, AFullDiskOrAnUnreadableStorageFolderKeepsTheStoresAsLastWrittenAndTheLevelPlays) {
    const fs::path storage = dir / "storage";
    auto launch = [&](const std::string& name, const std::string& faults) {
        const auto script =
            writeScript(dir.path(), name + ".script", faults + LEVEL_READY + TWO_DRAGS + "quit\n");
        const auto r = runProgram(dir.path(), name, levelOptions(app(), storage, script));
        expectClean(r, name);
        EXPECT_EQ(r.status, 0) << name << "\n" << r.output;
        return r;
    };
    launch("first", "");
    const auto good = storeFiles(storage);
    ASSERT_EQ(playTimes(good), 1) << "the first launch wrote no statistics store";

    struct Case {
        const char* what;
        std::string fault;
        const char* logged;
    };
    const Case cases[] = {
        {"full disk", "filefault write stores/ diskfull\n", "not written (disk full), old store kept"},
        {"unreadable storage folder", "filefault any " + storage.string() + " unreadable\n",
         "unreadable (unreadable), treated as empty"},
    };
    for (const auto& c : cases) {
        const auto r = launch(c.what, c.fault);
        EXPECT_TRUE(r.has(c.logged)) << c.what << "\n" << r.output;
        EXPECT_EQ(storeFiles(storage), good) << c.what << ": the stores changed";
        expectStorageReadable(storage, c.what);
    }
    // The next launch counts on from the last store written.
    launch("after", "");
    EXPECT_EQ(playTimes(storeFiles(storage)), 2);
}

// --- Touch storms ---------------------------------------------------------------------------------------

const json* findNode(const json& node, const std::function<bool(const json&)>& match) {
    if (match(node)) return &node;
    for (const auto& child : node["children"])
        if (const json* found = findNode(child, match)) return found;
    return nullptr;
}

json readTree(const fs::path& file) {
    return json::parse(readText(file), nullptr, false)["engine"];
}

/// The items the avatar wears, bottom layer first (its layers are named after their items).
std::vector<std::string> avatarItems(const json& tree) {
    std::vector<std::string> items;
    if (const json* model = findNode(tree, [](const json& n) { return n["part"] == "model"; }))
        for (const auto& layer : (*model)["children"])
            if (layer["type"] == "PixelPerfactImage") items.push_back(layer["name"]);
    return items;
}

/// The inventory's rows, bottom layer first (each row is named after its item).
std::vector<std::string> inventoryRows(const json& tree) {
    std::vector<std::string> rows;
    const json* inventory = findNode(tree, [](const json& n) { return n["part"] == "inventory"; });
    const json* viewport =
        inventory ? findNode(*inventory, [](const json& n) { return n["type"] == "DraggableViewport"; })
                  : nullptr;
    if (viewport && !(*viewport)["children"].empty())
        for (const auto& row : (*viewport)["children"][0]["children"]) rows.push_back(row["name"]);
    return rows;
}

struct Box {
    double x, y, width, height;
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

TEST_F(LevelFaults, TouchStormsOverTheGameScreenLoseNoItemAndLeaveNoDragStuck) {
    const int stormMs = envInt("DRESSUP_FAULT_STORM_MS", 20000);
    // The screen's ways out of dressing (the show screen, the cat's way back, the settings, the hint picture
    // and the wardrobe, whose window covers the icons) are left out of presses and releases, so that the
    // level is still dressing after the storm.
    const auto probeScript =
        writeScript(dir.path(), "probe.script",
                    std::string(LEVEL_READY) + "tree " + (dir / "probe.json").string() + "\nquit\n");
    const auto probe =
        runProgram(dir.path(), "probe", levelOptions(app(), dir / "storage-probe", probeScript));
    ASSERT_EQ(probe.status, 0) << probe.output;
    const json tree = readTree(dir / "probe.json");
    std::vector<Box> exits;
    for (const char* part : {"showButton", "settingsButton", "ideaButton"}) {
        const json* n = findNode(tree, [&](const json& node) { return node["part"] == part; });
        ASSERT_NE(n, nullptr) << part;
        exits.push_back({(*n)["bounds"][0], (*n)["bounds"][1], (*n)["bounds"][2], (*n)["bounds"][3]});
    }
    for (const auto& [key, value] : {std::pair{"type", "CatButton"}, std::pair{"name", "closetButton"}}) {
        const json* n = findNode(tree, [&](const json& node) { return node[key] == value; });
        ASSERT_NE(n, nullptr) << value;
        exits.push_back({(*n)["bounds"][0], (*n)["bounds"][1], (*n)["bounds"][2], (*n)["bounds"][3]});
    }
    const auto allowed = [&](int x, int y) {
        for (const auto& b : exits)
            if (b.contains(x, y)) return false;
        return true;
    };

    std::ostringstream script;
    script << LEVEL_READY << touchStorm(3, stormMs, allowed) << "wait 1000\n"
           << "tree " << (dir / "storm.json").string() << "\n"
           << TWO_DRAGS << "tree " << (dir / "after.json").string() << "\nquit\n";
    const auto stormScript = writeScript(dir.path(), "storm.script", script.str());
    const auto r = runProgram(dir.path(), "storm", levelOptions(app(), dir / "storage", stormScript), -1,
                              240000 + 3 * stormMs);
    expectClean(r, "storm");
    ASSERT_EQ(r.status, 0) << r.output.substr(r.output.size() > 4000 ? r.output.size() - 4000 : 0);
    for (const char* file : {"storm.json", "after.json"}) {
        const json t = readTree(dir / file);
        EXPECT_FALSE(avatarItems(t).empty()) << file << ": the heroine wears her first dress at least";
        EXPECT_EQ(avatarItems(t), inventoryRows(t)) << file << ": the avatar and the inventory differ";
    }
    const auto worn = avatarItems(readTree(dir / "after.json"));
    EXPECT_NE(std::find(worn.begin(), worn.end(), "cat01_05"), worn.end());
}

// --- Lifecycle during a level load -------------------------------------------------------------------------

TEST_F(LevelFaults, DeactivationAtEveryStepOfALevelLoadStillPlaysTheLevel) {
    // From the first frame through the boot and the level's whole load.
    std::ostringstream s;
    for (int step = 0; step < 600; ++step) s << "frames 1\n" << (step % 2 ? "activate\n" : "deactivate\n");
    s << "activate\nuntil gameReady 30000\nwait 1200\nexpect engine:**.dressupScene.entering absent\n"
      << "expect engine:**.dressupScene.levelRoot.#0 exists\n"
      << TWO_DRAGS << "quit\n";
    const auto script = writeScript(dir.path(), "lifecycle.script", s.str());
    const auto r = runProgram(dir.path(), "lifecycle", levelOptions(app(), dir / "storage", script));
    expectClean(r, "lifecycle");
    EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(LevelFaults, TheBackKeyDuringALevelLoadAsksOnceWhetherToQuitAndDecliningPlaysOn) {
    // Every press during the load asks whether to quit, as the back key does everywhere; the question is
    // asked once however often the key is pressed, and declining it leaves the level playing.
    std::ostringstream s;
    s << "until gameReady 30000\n";
    for (int step = 0; step < 40; ++step) s << "frames 3\nback\n";
    s << "until gameReady 30000\nwait 1200\nexpect engine:**.dressupScene.entering absent\n"
      << "tree " << (dir / "back.json").string() << "\n"
      << "tapname native:**.alert.button1\nwait 300\nexpect native:**.alert absent\n"
      << TWO_DRAGS << "quit\n";
    const auto script = writeScript(dir.path(), "back.script", s.str());
    auto options = levelOptions(app(), dir / "storage", script);
    options.insert(options.end(), {"--set", "sim.nativeUtility=1"});
    const auto r = runProgram(dir.path(), "back", options);
    expectClean(r, "back key");
    EXPECT_EQ(r.status, 0) << r.output;
    int questions = 0;
    for (std::size_t at = 0; (at = r.output.find("SIM: alert ", at)) != std::string::npos; ++at) ++questions;
    EXPECT_EQ(questions, 1) << r.output;
}

}  // namespace
}  // namespace reliability
