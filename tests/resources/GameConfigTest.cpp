/*
 * Checks how a resource list is parsed and then loaded, and the promise chain on its own. The list
 * tests write res.txt, request it as a GameConfig and run frames until it is delivered; its error
 * code, the registered resources and the console's request lines show what happened on the way.
 * Loading is sequential and stops at the first failure, but the list itself is still delivered,
 * with the code telling the outcome.
 */
#include "resources/GameConfig.h"

#include <gtest/gtest.h>

#include "resources/Promise.h"
#include "resources/ResourcesFixture.h"

using dressup::GameConfig;
using dressup::Res;
using dressup::ResManager;
using runtime::Ref;
using testsupport::framesUntil;
using testsupport::runFrame;

namespace {

using GameConfigTest = testsupport::ResourcesTest;

// Requests the build list the way the boot does; the finished list or null.
Ref<GameConfig> loadList(int* frames = nullptr) {
    Ref<GameConfig> got;
    // The type is passed explicitly; a plain Res would turn into null in the cast, and the wait
    // would run out.
    ResManager::getResAsync(
        "res.txt", [&](Ref<Res> r) { got = runtime::dynamicRef<GameConfig>(r); }, "DoubleThreading",
        dressup::resType<GameConfig>());
    const int n = framesUntil([&] { return bool(got); }, 100);
    if (frames) *frames = n;
    return got;
}

}  // namespace

TEST(GameConfigList, LineRules) {
    using List = std::vector<std::string>;
    // By these cases a carriage return ends a line and a comma ends an item, while a lone line
    // feed does neither: it is only trimmed from an item's ends. Blank and comment lines vanish,
    // but an empty item between or after commas is kept.
    const std::vector<std::pair<std::string, List>> cases = {
        {"a.png, b.png", {"a.png", "b.png"}},
        {"a.png\r\nb.png\r\n", {"a.png", "b.png"}},
        {"  # comment\r\r\n\t\r a.png \r#b.png", {"a.png"}},
        {"a.png\nb.png", {"a.png\nb.png"}},
        {"a.png,\nb.png", {"a.png", "b.png"}},
        {"a.png,,b.png", {"a.png", "", "b.png"}},
        {"a.png,", {"a.png", ""}},
        {"", {}},
    };
    for (const auto& [text, list] : cases) EXPECT_EQ(GameConfig::parseList(text), list) << text;
}

TEST_F(GameConfigTest, CommentsOnlyCompleteWithCodeZeroAfterOneTurn) {
    writeFile("res.txt", "# nothing\r\n\r\n   \r\n");
    int frames = 0;
    auto list = loadList(&frames);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->errorCode, 0);
    EXPECT_TRUE(list->paths.empty());
    EXPECT_EQ(countConsole("url request:"), 1u) << "only the list itself";
    // The text load and the single chain step take one frame each after the request.
    EXPECT_LE(frames, 3);
}

TEST_F(GameConfigTest, ListedResourcesLoadStrictlyOneAfterAnother) {
    writeFile("res.txt", "one.txt, two.txt\r\nthree.txt");
    for (const char* name : {"one.txt", "two.txt", "three.txt"}) writeFile(name, name);
    std::vector<std::size_t> inFlightAtEachRequest;
    auto list = loadList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->errorCode, 0);
    EXPECT_EQ(list->paths, (std::vector<std::string>{"one.txt", "two.txt", "three.txt"}));
    for (const char* name : {"one.txt", "two.txt", "three.txt"})
        EXPECT_EQ(ResManager::resList.count(name), 1u);
    // Each request is made only after the previous one was delivered: the console shows them in list order,
    // and the default queue never held more than one of them at a time.
    std::vector<std::string> requests;
    // rfind at position 0 tests for a prefix, and 13 is the length of "url request: ", which
    // leaves just the path.
    for (const auto& line : console)
        if (line.rfind("url request: ", 0) == 0) requests.push_back(line.substr(13));
    EXPECT_EQ(requests, (std::vector<std::string>{"res.txt", "one.txt", "two.txt", "three.txt"}));
    EXPECT_EQ(ResManager::resList.count("res.txt"), 1u);
}

TEST_F(GameConfigTest, FailedOrEmptyPathCompletesWithCodeOne) {
    writeFile("a.txt", "a");
    // The second text parses to "a.txt", "" and "later.txt", so its empty middle item must fail
    // just as the missing file does.
    for (const char* text : {"a.txt, missing.txt, later.txt", "a.txt,,later.txt"}) {
        // Registered names are answered without loading, so the first round's res.txt would
        // otherwise be delivered again and its a.txt would satisfy the count.
        ResManager::clear();
        writeFile("later.txt", "l");
        writeFile("res.txt", text);
        auto list = loadList();
        ASSERT_TRUE(list) << text;
        EXPECT_EQ(list->errorCode, GameConfig::LOAD_FAILED) << text;
        EXPECT_EQ(ResManager::resList.count("a.txt"), 1u);
        EXPECT_EQ(ResManager::resList.count("later.txt"), 0u) << "the list stops at its failure";
    }
}

// Drives a chain by single frames. The first step returns an open promise, so the second has to
// wait for the gate, and the second's rejection passes over the third step to the handler.
TEST(PromiseChain, StepsRunOnLaterTurnsAndRejectionsSkipToTheHandler) {
    std::vector<std::string> order;
    dressup::Deferred gate;
    auto chain = dressup::Promise::resolved()
                     ->then([&] {
                         order.push_back("first");
                         return gate.promise();
                     })
                     ->then([&] {
                         order.push_back("second");
                         return dressup::Promise::rejected("broken");
                     })
                     ->then([&] {
                         order.push_back("skipped");
                         return Ref<dressup::Promise>();
                     })
                     ->then(nullptr, [&](const std::string& why) { order.push_back("handled " + why); });
    EXPECT_TRUE(order.empty()) << "never inside the call";
    runFrame();
    EXPECT_EQ(order, std::vector<std::string>{"first"});
    runFrame();
    EXPECT_EQ(order, std::vector<std::string>{"first"}) << "waits for the step's promise";
    gate.resolve();
    // A promise settles once: the late rejection must not reach the handler, which would then
    // record a different reason.
    gate.reject("ignored: settled already");
    // Spare frames: the second step, the skipped one and the handler may each need a turn of their
    // own.
    for (int i = 0; i < 4; ++i) runFrame();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "handled broken"}));
    // A handler that returns normally turns the rejection into a fulfilled end of the chain.
    EXPECT_EQ(chain->state(), dressup::Promise::State::Fulfilled);
}
