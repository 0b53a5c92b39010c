/*
 * Exercises the static resource manager through its public calls: how a path becomes an address or
 * a resource type, and how a request is answered from registered resources, from files added in
 * memory or through a loader queue. A test that expects a result passes a callback storing it in a
 * local, then steps frames until it has arrived. Those callbacks capture locals by reference, so a
 * test must wait for its answers before the locals go out of scope. The remaining tests cover
 * release back to a mark, folder listings, failure reports and progress clients.
 */
#include "resources/ResManager.h"

#include <gtest/gtest.h>

#include "resources/BundleRes.h"
#include "resources/ImageRes.h"
#include "resources/LibRes.h"
#include "resources/Res.h"
#include "resources/ResourcesFixture.h"
#include "resources/qdrx/Qdrx.h"

using dressup::ImageRes;
using dressup::Res;
using dressup::ResManager;
using dressup::resType;
using runtime::Ref;
using testsupport::framesUntil;
using testsupport::runFrame;

namespace {

using ResManagerTest = testsupport::ResourcesTest;

// A resource that writes its path into a shared log when disposed.
class LoggedRes : public Res {
public:
    // The log is borrowed, not owned, and must outlive the last dispose call. Tests therefore
    // declare the vector before the resources that point at it.
    LoggedRes(std::string path, std::vector<std::string>* log) : Res(std::move(path)), log_(log) {}
    bool dispose() override {
        // The path is recorded before the base class disposes, so the entry doesn't depend on what
        // disposal does to `path`.
        log_->push_back(path);
        return Res::dispose();
    }

private:
    std::vector<std::string>* log_;
};

// Copies the loaded bytes into a string for comparison. The reference is dereferenced unchecked,
// so it must not be empty.
std::string text(const Ref<Res>& r) {
    return std::string(r->data.begin(), r->data.end());
}

}  // namespace

TEST_F(ResManagerTest, AbsoluteUrlsKeepSchemesAndPrefixPlainPaths) {
    ResManager::rootPath = "root/";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://host/a.png", "http://host/a.png"},
        {"my-app_2:/x", "my-app_2:/x"},
        {"file:///etc/x", "file:///etc/x"},
        {"a/b.png", "root/a/b.png"},
        {"c:x", "root/c:x"},
        {"http:////x", "root/http:////x"},
        {"http://", "root/http://"},
        {":/x", "root/:/x"},
    };
    // Streaming the path into the assertion shows which row failed, as all rows share one line.
    for (const auto& [path, url] : cases) EXPECT_EQ(ResManager::getAbsoluteURL(path), url) << path;
}

TEST_F(ResManagerTest, ExtensionMapLowerCasesAndReplaces) {
    EXPECT_EQ(ResManager::getResourceType("x/PIC.PNG"), resType<ImageRes>());
    EXPECT_EQ(ResManager::getResourceType("main.dmod"), resType<dressup::LibRes>());
    // An extension without a mapping yields null, not a default type, so callers have to check for
    // it.
    EXPECT_EQ(ResManager::getResourceType("notes.txt"), nullptr);
    // Both calls write the same key, because "QDR" is lower-cased when it is stored. The second
    // mapping therefore replaces the first, and the lookup finds Qdrx.
    ResManager::mapResource("QDR", resType<dressup::BundleRes>());
    ResManager::mapResource("qdr", resType<dressup::Qdrx>());
    EXPECT_EQ(ResManager::getResourceType("lvl/work.qdr"), resType<dressup::Qdrx>());
    // Without a dot the whole path is the extension.
    ResManager::mapResource("plain", resType<dressup::BundleRes>());
    EXPECT_EQ(ResManager::getResourceType("PLAIN"), resType<dressup::BundleRes>());
}

TEST_F(ResManagerTest, RegisteredPathAnswersBeforeReturningAndCountsTheVisit) {
    auto res = runtime::make<Res>("known.bin");
    res->data = {1, 2, 3};
    // Moves the read position off zero so that the rewind made by the request can be seen below.
    res->position = 2;
    ResManager::addRes(res);
    Ref<Res> got;
    ResManager::getResAsync("known.bin", [&](Ref<Res> r) { got = r; });
    // No frame has been stepped since the request, so the callback must have run inside
    // getResAsync itself.
    EXPECT_EQ(got, res);
    EXPECT_EQ(res->numVisited, 2);
    EXPECT_EQ(res->position, 0u);
    EXPECT_EQ(ResManager::getRes("known.bin"), res);
    // The synchronous lookup counts as a visit too, taking the count from 2 to 3.
    EXPECT_EQ(res->numVisited, 3);
    EXPECT_EQ(ResManager::getRes("unknown"), nullptr);
}

TEST_F(ResManagerTest, TwoRequestsForOneUnloadedPathLoadTwiceAndLogTwice) {
    writeFile("data/a.txt", "abc");
    std::vector<Ref<Res>> got;
    ResManager::getResAsync("data/a.txt", [&](Ref<Res> r) { got.push_back(r); });
    ResManager::getResAsync("data/a.txt", [&](Ref<Res> r) { got.push_back(r); });
    // An unloaded path is never answered within the call, even though the file already exists on
    // disk.
    EXPECT_TRUE(got.empty());
    ASSERT_GE(framesUntil([&] { return got.size() == 2; }), 1);
    // Requests in flight are not merged: each one builds its own resource from the same bytes.
    EXPECT_NE(got[0], got[1]);
    EXPECT_EQ(text(got[0]), "abc");
    EXPECT_EQ(text(got[1]), "abc");
    // The later registration takes over the path, yet both stay in the registration count. That
    // count is therefore a history of additions and can exceed the number of entries in resList.
    EXPECT_EQ(ResManager::resList["data/a.txt"], got[1]);
    EXPECT_EQ(ResManager::registrationCount(), 2u);
    EXPECT_EQ(countConsole("url request: data/a.txt"), 2u);
}

TEST_F(ResManagerTest, CapitalExtensionLoadsAsPlainBytes) {
    writeFile("PIC.PNG", png(2, 2));
    Ref<Res> got;
    ResManager::getResAsync("PIC.PNG", [&](Ref<Res> r) { got = r; });
    ASSERT_GE(framesUntil([&] { return bool(got); }), 0);
    // The cast gives null because the loaded object is a plain Res. getResourceType lower-cases
    // the extension and still answers ImageRes below, so its answer doesn't tell which type a load
    // of a capital extension will create.
    EXPECT_EQ(runtime::dynamicRef<ImageRes>(got), nullptr);
    EXPECT_EQ(got->data, png(2, 2));
    EXPECT_EQ(ResManager::getResourceType("PIC.PNG"), resType<ImageRes>());
}

TEST_F(ResManagerTest, ForcedTypeThatThrowsFallsBackToTheMappedType) {
    // The request receives only the address of this type and uses it on later frames, so it is
    // static and outlives the call.
    static const dressup::ResType throwing{
        [](const std::string&) -> Ref<Res> { throw std::runtime_error("no"); }};
    writeFile("x.bin", "raw");
    Ref<Res> got;
    // The third argument names the loader queue and the fourth forces the type. When the forced
    // factory throws, the request still completes with the file's bytes.
    ResManager::getResAsync(
        "x.bin", [&](Ref<Res> r) { got = r; }, "double", &throwing);
    ASSERT_GE(framesUntil([&] { return bool(got); }), 0);
    EXPECT_EQ(text(got), "raw");
}

TEST_F(ResManagerTest, RemoveToLastMarkReleasesNewestFirstOnlyAfterTheMark) {
    std::vector<std::string> disposed;
    auto before = runtime::make<LoggedRes>("before", &disposed);
    ResManager::addRes(before);
    // One resource is registered so far, so the mark stands at position 1 and "before" lies
    // outside its reach.
    ResManager::mark();
    auto a1 = runtime::make<LoggedRes>("A", &disposed);
    auto b = runtime::make<LoggedRes>("B", &disposed);
    auto a2 = runtime::make<LoggedRes>("A", &disposed);
    ResManager::addRes(a1);
    ResManager::addRes(b);
    ResManager::addRes(a2);
    ResManager::removeToLastMark();
    // The registrations after the mark are A, B, A, and they are released from the newest back.
    // The second A goes first, then B. The oldest entry adds nothing to the log, since its path
    // was already released and a1 is no longer the resource held under it.
    EXPECT_EQ(disposed, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(a2->disposed());
    EXPECT_FALSE(a1->disposed()) << "the replaced first A is not disposed";
    EXPECT_EQ(ResManager::resList.count("A"), 0u);
    EXPECT_EQ(ResManager::resList.count("before"), 1u);
    EXPECT_EQ(ResManager::markPosition(), 1u);
    // The mark stays: a further call releases only what came since.
    auto c = runtime::make<LoggedRes>("C", &disposed);
    ResManager::addRes(c);
    ResManager::removeToLastMark();
    EXPECT_EQ(disposed.back(), "C");
    EXPECT_FALSE(before->disposed());
}

TEST_F(ResManagerTest, FileListKeepsFolderListings) {
    // A trailing slash makes the entry a folder. Its parents are created on the way: "/" lists
    // "a/", and "a/" lists "a/b/".
    ResManager::addFile("a/b/", {});
    EXPECT_EQ(ResManager::list("/"), std::vector<std::string>{"a/"});
    EXPECT_EQ(ResManager::list("a/"), std::vector<std::string>{"a/b/"});
    EXPECT_TRUE(ResManager::isDirectory("a/"));
    EXPECT_TRUE(ResManager::isDirectory("a/b/"));
    EXPECT_TRUE(ResManager::list("a/b/").empty());

    // A file whose folders have no entries yet gets listings on the way; repeats are listed once.
    ResManager::addFile("x/y/z.txt", {1});
    // Adding the same path again replaces its bytes but leaves a single listing entry.
    ResManager::addFile("x/y/z.txt", {2, 3});
    ResManager::addFile("top.txt", {4});
    ResManager::addFile("a/b/", {});
    // Listings keep the order in which entries were first added, not alphabetical order, and they
    // hold full paths.
    EXPECT_EQ(ResManager::list("/"), (std::vector<std::string>{"a/", "x/", "top.txt"}));
    EXPECT_EQ(ResManager::list("x/"), std::vector<std::string>{"x/y/"});
    EXPECT_EQ(ResManager::list("x/y/"), std::vector<std::string>{"x/y/z.txt"});
    EXPECT_EQ(*ResManager::getFile("x/y/z.txt"), (runtime::Bytes{2, 3}));
    EXPECT_FALSE(ResManager::isDirectory("x/y/z.txt"));
    EXPECT_EQ(countConsole("addfile:x/y/z.txt"), 2u);
}

TEST_F(ResManagerTest, FileListHitsArriveOnALaterFrameRewoundEachTime) {
    ResManager::addFile("bundle/readme.txt", {'h', 'i'});
    Ref<Res> first;
    ResManager::getResAsync("bundle/readme.txt", [&](Ref<Res> r) { first = r; });
    // A hit in the file list is postponed to the next frame, unlike a path that is already
    // registered.
    EXPECT_FALSE(first) << "never synchronous";
    runFrame();
    ASSERT_TRUE(first);
    EXPECT_EQ(text(first), "hi");
    // No request line was logged, since the bytes came from memory and not through a loader.
    EXPECT_EQ(countConsole("url request:"), 0u);
    first->position = 2;
    Ref<Res> second;
    ResManager::getResAsync("bundle/readme.txt", [&](Ref<Res> r) { second = r; });
    // The first answer registered the resource, so this one arrives without a frame and is the
    // same object, rewound from 2 to 0.
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->position, 0u);
}

TEST_F(ResManagerTest, FileListImageDecodesLaterAndASecondRequestWaitsForIt) {
    ResManager::addFile("pics/a.png", png(3, 2));
    std::vector<Ref<Res>> got;
    ResManager::getResAsync("pics/a.png", [&](Ref<Res> r) { got.push_back(r); });
    runFrame(false);  // registered now, still decoding on a worker
    // The path is registered before decoding has finished, which is how the second request finds
    // the pending image and joins it.
    ASSERT_EQ(ResManager::resList.count("pics/a.png"), 1u);
    ResManager::getResAsync("pics/a.png", [&](Ref<Res> r) { got.push_back(r); });
    EXPECT_TRUE(got.empty()) << "an unfinished image is not handed out";
    ASSERT_GE(framesUntil([&] { return got.size() == 2; }), 1);
    auto image = runtime::dynamicRef<ImageRes>(got[0]);
    ASSERT_TRUE(image);
    // Both callbacks receive the same object, so the image was not decoded into a second resource.
    EXPECT_EQ(got[1], got[0]);
    ASSERT_TRUE(image->bitmapData);
    EXPECT_EQ(image->bitmapData->width(), 3);
    // This is the default colour of the fixture's png helper, unchanged by encoding and decoding.
    EXPECT_EQ(image->bitmapData->getPixel32(1, 1), 0xFF336699u);
}

TEST_F(ResManagerTest, FileListImageThatFailsIsUnregisteredAndReported) {
    ResManager::addFile("pics/bad.png", {'n', 'o', 'p', 'e'});
    int calls = 0;
    ResManager::getResAsync("pics/bad.png", [&](Ref<Res>) { ++calls; });
    // Waits for the failure notification, because the request's own callback is never run for an
    // image that fails to decode.
    ASSERT_GE(framesUntil([&] { return !failures.empty(); }), 1);
    EXPECT_EQ(failures, std::vector<std::string>{"pics/bad.png"});
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ResManager::resList.count("pics/bad.png"), 0u);
}

TEST_F(ResManagerTest, CompleteWithDataAnnouncesOnTheNextFrame) {
    auto res = runtime::make<Res>("x");
    bool completed = false;
    res->addEventListener("complete", [&](runtime::Event&) { completed = true; });
    res->complete({7, 8});
    // complete() leaves the event for the next frame, so a listener added right after the call
    // could still hear it.
    EXPECT_FALSE(completed);
    runFrame();
    EXPECT_TRUE(completed);
    EXPECT_EQ(res->state, dressup::ResState::LoadComplete);
    EXPECT_EQ(res->data, (runtime::Bytes{7, 8}));
}

TEST_F(ResManagerTest, ProgressClientHearsEveryRoutedRequest) {
    struct Client : dressup::IProgressClient {
        std::vector<std::string> queues;
        void listen(dressup::ResLoader& q) override { queues.push_back(q.name); }
    } client;
    ResManager::addProgressClient(&client);
    ResManager::addFile("f.txt", {1});
    // A request may come without a callback; it is still processed.
    ResManager::getResAsync("f.txt", nullptr);
    ResManager::getResAsync("other.txt", nullptr, "DoubleThreading");
    // Two requests are made, but listen is expected once, with a queue whose own name is "double".
    EXPECT_EQ(client.queues, std::vector<std::string>{"double"});
    ResManager::addProgressClient(nullptr);
}
