/*
 * Exercises the loading queues: slots, retries, shared data, the order of notifications and HTTP
 * transfers. Most tests request paths through the resource manager, which hands them to a named
 * queue, and then run frames, since deliveries arrive on frames and not inside the request.
 * Success is seen in callbacks and resList, failure in the fixture's failures list. Named queues
 * are shared between tests, so a listener put on one has to be taken off again.
 */
#include "resources/ResLoader.h"

#include <gtest/gtest.h>

#include <atomic>

#include "resources/ResEvent.h"
#include "resources/ResourcesFixture.h"
#include "support/TestServer.h"

using dressup::Res;
using dressup::ResLoader;
using dressup::ResManager;
using dressup::ResState;
using runtime::Ref;
using testsupport::framesUntil;
using testsupport::pumpUntil;
using testsupport::runFrame;

namespace {

// Adds a record of queue notifications to the resource fixture and remembers every listener it
// attaches, with its queue, so that TearDown can detach them.
class ResLoaderTest : public testsupport::ResourcesTest {
protected:
    // Records the queue's own notifications (until the test ends: the shared queues outlive it).
    void watch(Ref<ResLoader> queue) {
        for (const char* type : {"start", "ioError", "complete"}) {
            auto id =
                queue->addEventListener(type, [this](runtime::Event& e) { queueEvents.push_back(e.type()); });
            watched.emplace_back(queue, id);
        }
    }
    void TearDown() override {
        // The listeners capture this fixture; one left on a shared queue would write into a
        // destroyed object during a later test.
        for (auto& [queue, id] : watched) queue->removeEventListener(id);
        ResourcesTest::TearDown();
    }
    std::vector<std::string> queueEvents;
    std::vector<std::pair<Ref<ResLoader>, runtime::ListenerId>> watched;
};

}  // namespace

TEST_F(ResLoaderTest, TwoSlotsRunTwoTransfersAndTheThirdWhenOneFinishes) {
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) writeFile(name, name);
    std::vector<std::string> delivered;
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        ResManager::getResAsync(name, [&](Ref<Res> r) { delivered.push_back(r->path); });
    auto queue = ResLoader::getInstance("double");
    // No frame has run yet, so the first two transfers were started by the requests themselves.
    EXPECT_EQ(queue->threadsRunning, 2);
    EXPECT_EQ(queue->resTotal(), 3);
    EXPECT_EQ(queue->resList[0]->state, ResState::LoadInProgress);
    EXPECT_EQ(queue->resList[1]->state, ResState::LoadInProgress);
    EXPECT_EQ(queue->resList[2]->state, ResState::Idle);
    EXPECT_EQ(queue->state, dressup::ResLoaderState::Busy);
    // One frame both delivers the two finished files and gives a freed slot to the third.
    runFrame();
    EXPECT_EQ(delivered.size(), 2u);
    EXPECT_EQ(queue->resList[2]->state, ResState::LoadInProgress);
    ASSERT_GE(framesUntil([&] { return delivered.size() == 3; }), 0);
    EXPECT_EQ(delivered.back(), "c.txt");
    EXPECT_EQ(queue->state, dressup::ResLoaderState::Idle);
    // The total counts the current batch and falls back to zero when the batch ends.
    EXPECT_EQ(queue->resTotal(), 0);
}

TEST_F(ResLoaderTest, UnreadableFileIsTriedThreeTimesThenGivenUpWhileTheBatchGoesOn) {
    writeFile("good.txt", "ok");
    auto queue = ResLoader::getInstance("double");
    watch(queue);
    int missingCalls = 0;
    Ref<Res> good;
    ResManager::getResAsync("missing.txt", [&](Ref<Res>) { ++missingCalls; });
    ResManager::getResAsync("good.txt", [&](Ref<Res> r) { good = r; });
    // Taken while the resource is still queued, because a failed one is never registered and could
    // not be looked up later.
    Ref<Res> missing = queue->resList[0];
    ASSERT_GE(framesUntil([&] { return queue->state == dressup::ResLoaderState::Idle; }), 1);
    // The counter begins at -1 and each start adds one, so three starts leave it at 2.
    EXPECT_EQ(missing->retired, 2) << "three starts";
    EXPECT_EQ(missing->state, ResState::Error);
    EXPECT_EQ(missingCalls, 0);
    EXPECT_EQ(ResManager::resList.count("missing.txt"), 0u);
    ASSERT_TRUE(good);
    EXPECT_EQ(failures, std::vector<std::string>{"missing.txt"});
    // Three starts for the missing file and one for the good one make four. The error is announced
    // once, after the last attempt, and not for each try.
    EXPECT_EQ(std::count(queueEvents.begin(), queueEvents.end(), "start"), 4);
    EXPECT_EQ(std::count(queueEvents.begin(), queueEvents.end(), "ioError"), 1);
    EXPECT_EQ(queueEvents.back(), "complete");
    EXPECT_EQ(std::count(queueEvents.begin(), queueEvents.end(), "complete"), 1);
}

// A path that climbs out of the folder uses up its three starts and is reported once, just like a
// missing file. The request passes no callback, which is allowed.
TEST_F(ResLoaderTest, RefusedPathsCountLikeFailedTransfers) {
    Ref<Res> refused;
    ResManager::getResAsync("../outside.txt", nullptr);
    refused = ResLoader::getInstance("double")->resList[0];
    ASSERT_GE(framesUntil([&] { return !failures.empty(); }), 1);
    EXPECT_EQ(refused->retired, 2);
    EXPECT_EQ(failures, std::vector<std::string>{"../outside.txt"});
}

TEST_F(ResLoaderTest, StartOnAnEmptyQueueCompletesAtOnce) {
    auto queue = runtime::make<ResLoader>("empty");
    watch(queue);
    // No frame runs before the check, so the completion must be sent inside start itself.
    queue->start(2);
    EXPECT_EQ(queueEvents, std::vector<std::string>{"complete"});
    EXPECT_EQ(queue->state, dressup::ResLoaderState::Idle);
}

// Queues x, y and x again on a single slot. The second x borrows the bytes of the finished first
// one and starts no transfer, yet its listeners hear of it only on a later frame.
TEST_F(ResLoaderTest, OneSlotLendsACompletedSamePathResourcesData) {
    writeFile("x.txt", "shared");
    writeFile("y.txt", "other");
    auto queue = ResLoader::getInstance("one");
    auto first = runtime::make<Res>("x.txt");
    auto middle = runtime::make<Res>("y.txt");
    auto second = runtime::make<Res>("x.txt");
    bool secondDone = false;
    second->addEventListener("complete", [&](runtime::Event&) { secondDone = true; });
    // Begins as true, so the check below also fails if the middle resource never completes.
    bool secondDoneWithMiddle = true;
    // Records whether the second x was already announced when y finished.
    middle->addEventListener("complete", [&](runtime::Event&) { secondDoneWithMiddle = secondDone; });
    for (auto& r : {first, middle, second}) queue->addRes(r);
    queue->start(1);
    ASSERT_GE(framesUntil([&] { return secondDone; }), 1);
    EXPECT_FALSE(secondDoneWithMiddle)
        << "lent data is announced at the next frame notification, not at once";
    EXPECT_EQ(second->retired, -1) << "no transfer";
    EXPECT_EQ(second->data, first->data);
    // Both resources carry the same path, and the one that completes last holds the entry.
    EXPECT_EQ(ResManager::resList["x.txt"], second);
}

TEST_F(ResLoaderTest, ResourceAddedDuringTheBatchJoinsIt) {
    writeFile("a.txt", "a");
    writeFile("late.txt", "l");
    auto queue = ResLoader::getInstance("double");
    watch(queue);
    // Both transfers run at once and may finish in either order: whichever arrives first finds the batch
    // open.
    int delivered = 0;
    auto deliver = [&](Ref<Res>) {
        // Only the first delivery looks at the events, as the batch may rightly end with the
        // second.
        if (++delivered == 1) {
            EXPECT_EQ(queueEvents.back(), "start") << "the batch is not complete yet";
        }
    };
    ResManager::getResAsync("a.txt", deliver);
    ResManager::getResAsync("late.txt", deliver);
    ASSERT_GE(framesUntil([&] { return queueEvents.back() == "complete"; }), 1);
    EXPECT_EQ(delivered, 2);
    EXPECT_EQ(std::count(queueEvents.begin(), queueEvents.end(), "complete"), 1);
}

// The bytes arrive but cannot be decoded as a picture, so the failure comes after the transfer.
// The arrival of next.txt shows that the broken resource did not block the queue.
TEST_F(ResLoaderTest, ProcessingFailureFreesTheSlotWithoutRegistering) {
    writeFile("broken.png", "not a picture");
    writeFile("next.txt", "n");
    int calls = 0;
    bool nextDone = false;
    ResManager::getResAsync(
        "broken.png", [&](Ref<Res>) { ++calls; }, "double", nullptr, 1);
    ResManager::getResAsync(
        "next.txt", [&](Ref<Res>) { nextDone = true; }, "double", nullptr, 1);
    ASSERT_GE(framesUntil([&] { return nextDone; }), 1);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ResManager::resList.count("broken.png"), 0u);
    EXPECT_EQ(failures, std::vector<std::string>{"broken.png"});
}

TEST_F(ResLoaderTest, HttpServerFailingTwiceIsAnsweredOnTheThirdAttempt) {
    testsupport::TestServer server;
    // Atomic because the server's handlers run on a different thread from the test.
    std::atomic<int> hits{0};
    server.server().Get("/feed.txt", [&](const httplib::Request&, httplib::Response& res) {
        // Hits 1 and 2 get status 503 and hit 3 gets the text, so a queue that gave up after two
        // attempts would never deliver.
        if (++hits <= 2) {
            res.status = 503;
            return;
        }
        res.set_content("third time", "text/plain");
    });
    Ref<Res> got;
    ResManager::getResAsync(
        server.url("/feed.txt"), [&](Ref<Res> r) { got = r; }, "DoubleThreading");
    ASSERT_TRUE(pumpUntil([&] { return bool(got); }));
    EXPECT_EQ(std::string(got->data.begin(), got->data.end()), "third time");
    EXPECT_EQ(got->retired, 2);
    EXPECT_EQ(hits, 3);
    EXPECT_EQ(ResManager::resList[server.url("/feed.txt")], got);
}

TEST_F(ResLoaderTest, HttpServerThatNeverAnswersIsGivenUpAfterThreeTimeOuts) {
    testsupport::TestServer server;
    std::atomic<int> hits{0};
    server.server().Get("/silent", [&](const httplib::Request&, httplib::Response&) {
        ++hits;
        server.stall();
    });
    // networkLimits gives a reference to shared settings, and auto makes a copy of them here.
    const auto saved = runtime::networkLimits();
    // At 150 ms for each attempt, three time-outs take about half a second.
    runtime::networkLimits().totalTimeoutMs = 150;
    int calls = 0;
    ResManager::getResAsync(
        server.url("/silent"), [&](Ref<Res>) { ++calls; }, "DoubleThreading");
    const bool givenUp = pumpUntil([&] { return !failures.empty(); });
    // Restored before the assertion, which leaves the test on failure and would otherwise pass the
    // short limit on to later tests.
    runtime::networkLimits() = saved;
    ASSERT_TRUE(givenUp);
    EXPECT_EQ(hits, 3);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(failures, std::vector<std::string>{server.url("/silent")});
    EXPECT_EQ(ResLoader::getInstance("DoubleThreading")->state, dressup::ResLoaderState::Idle);
}

TEST(ResLoaderNamesTest, NamesAndDefaults) {
    EXPECT_EQ(ResLoader::getInstance()->name, "BlockUserOperation");
    EXPECT_EQ(ResLoader::getInstance("Background"),
              ResLoader::getInstance(dressup::ResLoaderNames::Background));
    auto mine = runtime::make<ResLoader>("mine");
    // The key used for lookup is independent of the queue's own name, here "custom" against
    // "mine".
    ResLoader::registerQueue("custom", mine);
    EXPECT_EQ(ResLoader::getInstance("custom"), mine);
    std::vector<Ref<Res>> list{runtime::make<Res>("a"), runtime::make<Res>("b")};
    // With a, b and a in the list, removing a takes out both occurrences, returns 2 and leaves b.
    list.push_back(list[0]);
    EXPECT_EQ(ResLoader::removeValueFromArray(list, list[0].get()), 2);
    EXPECT_EQ(list.size(), 1u);
    dressup::ResEvent event("dispose", true, true);
    // The copy has to keep the type and both flags, each set to true here so that a default of
    // false would show.
    auto copy = event.clone();
    EXPECT_EQ(copy->type(), "dispose");
    EXPECT_TRUE(copy->bubbles());
    EXPECT_TRUE(copy->cancelable());
}
