// The runner's display commands over the real boot: what they write must hold whatever text the game shows.
#include <nlohmann/json.hpp>

#include "app/BootFixture.h"
#include "app/TargetEntry.h"
#include "harness/DisplayCommands.h"
#include "runtime/Files.h"

namespace {

using apptest::BootFixture;

class DisplayCommandsTest : public BootFixture {
protected:
    int run(const std::string& script) {
        dressup::ScriptRunner runner(*app);
        dressup::registerDisplayCommands(runner);
        std::string error;
        EXPECT_TRUE(runner.parse(script, error)) << error;
        return runner.run();
    }
    nlohmann::json readJson(const std::filesystem::path& file) {
        const auto bytes = runtime::Files::read(file).bytes;
        return nlohmann::json::parse(bytes.begin(), bytes.end());  // throws on anything but valid UTF-8 JSON
    }
};

const nlohmann::json* findNamed(const nlohmann::json& node, const std::string& name) {
    if (node["name"] == name) return &node;
    for (const auto& child : node["children"])
        if (const auto* found = findNamed(child, name)) return found;
    return nullptr;
}

TEST_F(DisplayCommandsTest, TreeSurvivesABuildListThatIsNotUtf8) {
    // A listed name with a stray continuation byte, a cut sequence and an overlong slash: the boot names it
    // on its failure line, which the tree then carries.
    writeApp("res.txt", std::string("bad\x80name.png\r\xE4\xBD.png\r\xC0\xAF.png\r"));
    const auto animation = apptest::makeAnimation();
    auto entry = runtime::make<dressup::TargetEntry>(dressup::PreloadVideoClass(animation));
    native->addChild(entry);
    ASSERT_GE(stepUntil([&] { return entry->failureText() != nullptr; }, 1200), 0);

    const auto dir = storageDir.path();
    ASSERT_EQ(run("tree " + (dir / "tree.json").string() + "\n"), 0);
    const auto tree = readJson(dir / "tree.json");
    const auto* failure = findNamed(tree["native"], "failureText");
    ASSERT_NE(failure, nullptr);
    const std::string text = (*failure)["text"];
    EXPECT_NE(text.find("bad\xEF\xBF\xBDname.png"), std::string::npos) << text;  // U+FFFD for the bad byte
}

}  // namespace
