// Page views and launch statistics: the tracker's extension paths, and the statistics POST against a real
// HTTP server on loopback through the runtime's network thread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "publishing/SimpleAnalysis.h"
#include "publishing/Tracker.h"
#include "runtime/Capabilities.h"
#include "runtime/Console.h"
#include "runtime/Files.h"
#include "runtime/Settings.h"
#include "runtime/SharedObject.h"
#include "support/ConsoleLines.h"
#include "support/Frames.h"
#include "support/TempDir.h"
#include "support/TestServer.h"
#include "system/SystemUtil.h"

using dressup::SimpleAnalysis;
using dressup::Tracker;

namespace {

using testsupport::ConsoleLines;

// ---- page views -------------------------------------------------------------------------------------

class RecordingAnalytics : public runtime::AnalyticsExtension, public runtime::AnalyticsTracker {
public:
    explicit RecordingAnalytics(bool supported) : supported_(supported) {}
    bool isSupported() const override { return supported_; }
    std::shared_ptr<runtime::AnalyticsTracker> defaultTracker(const std::string& propertyId) override {
        propertyIds.push_back(propertyId);
        // The returned pointer owns nothing, because its deleter is empty: the test's make_shared
        // already owns this object, and a second owner would delete it twice. It is valid only
        // while another owner keeps the object alive.
        return std::shared_ptr<runtime::AnalyticsTracker>(this, [](auto*) {});
    }
    void trackScreenView(const std::string& name) override { views.push_back(name); }

    // Both lists keep call order and the tests compare them whole, so an extra, missing or swapped
    // call fails the test.
    std::vector<std::string> propertyIds, views;

private:
    bool supported_;
};

class TrackerTest : public ::testing::Test {
protected:
    // The Tracker's state is static, so without the reset an extension set by one test would still
    // be there in the next.
    void TearDown() override { Tracker::resetForTests(); }
};

// No extension is set here, so even after initialize there is no tracker and a page view shows up
// only as a console line.
TEST_F(TrackerTest, DesktopExtensionOnlyLogsPageViews) {
    ConsoleLines console;
    Tracker::initialize("UA-12345678-1");
    EXPECT_FALSE(Tracker::hasTracker());
    dressup::trackView("/play");
    EXPECT_TRUE(console.has("[GA]: /play"));
}

TEST_F(TrackerTest, SupportedExtensionSendsScreenViewsOnlyAfterInitialize) {
    auto analytics = std::make_shared<RecordingAnalytics>(true);
    Tracker::setExtension(analytics);
    ConsoleLines console;
    dressup::trackView("early");  // before initialize: logged, not sent
    Tracker::initialize("UA-12345678-1");
    dressup::trackView("gameload");
    dressup::trackView("/shareclick");
    // A single id shows that initialize asked for the tracker once and that the two later views
    // reused it.
    EXPECT_EQ(analytics->propertyIds, std::vector<std::string>{"UA-12345678-1"});
    // "early" is missing because a view made before initialize is dropped after logging; it is not
    // kept and sent later.
    EXPECT_EQ(analytics->views, (std::vector<std::string>{"gameload", "/shareclick"}));
    EXPECT_TRUE(console.has("[GA]: early"));
    EXPECT_TRUE(console.has("[GA]: /shareclick"));
}

// With isSupported false, initialize must stop before defaultTracker, so both the id list and the
// view list stay empty.
TEST_F(TrackerTest, UnsupportedExtensionIsNeverAskedForATracker) {
    auto analytics = std::make_shared<RecordingAnalytics>(false);
    Tracker::setExtension(analytics);
    Tracker::initialize("UA-12345678-1");
    dressup::trackView("/play");
    EXPECT_TRUE(analytics->propertyIds.empty());
    EXPECT_TRUE(analytics->views.empty());
}

// ---- launch statistics ------------------------------------------------------------------------------

struct Post {
    // The form fields are kept as the text that was sent, so the checks compare "true" or "2" as
    // strings. A parameter missing from the request gives an empty string.
    std::string appID, newUser, cachePlayTimes;
};

// The server's handler runs on another thread than the test, which is why posts is guarded by the
// mutex. Tests change answer and status only between launches, when no request is in flight.
class LaunchStatistics : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::Files::setStorageDir(storage.path());
        runtime::capabilities().language = "en-US";
        // The reset follows each language change, so that nothing SystemUtil derived from the
        // earlier language carries over.
        dressup::SystemUtil::resetForTests();
        server.server().Post(
            SimpleAnalysis::ANALYSIS_PATH, [this](const httplib::Request& req, httplib::Response& res) {
                std::lock_guard lock(mutex);
                posts.push_back({req.get_param_value("appID"), req.get_param_value("newUser"),
                                 req.get_param_value("cachePlayTimes")});
                res.status = status;
                res.set_content(answer, "text/plain");
            });
        // Both host settings lead to the same server, so a test that is not about languages gets
        // its post whichever host is chosen.
        useHost(server.url(""));
    }
    void TearDown() override {
        // All of this state is process-wide, and whatever stayed here would reach the next test.
        SimpleAnalysis::resetForTests();
        runtime::SharedObject::forgetAll();
        runtime::Settings::clear();
        runtime::capabilities() = runtime::Capabilities{};
        dressup::SystemUtil::resetForTests();
    }

    static void useHost(const std::string& host) {
        runtime::Settings::put(SimpleAnalysis::HOST_CN_SETTING, host);
        runtime::Settings::put(SimpleAnalysis::HOST_INTL_SETTING, host);
    }
    // One launch: count it, post, wait for the answer (or the failure) to be handled.
    void launch(const std::string& id) {
        SimpleAnalysis& analysis = SimpleAnalysis::getInstance();
        analysis.setAnalytics(id, id + ".analysis");
        // A failed ASSERT leaves only this helper: the test is marked failed, but its body goes on
        // with the next line.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return !analysis.busy(); }));
        testsupport::runFrame(false);
    }
    // The store as the next run reads it from disk.
    runtime::Ref<runtime::SharedObject> storeOnDisk(const std::string& id) {
        // Forgetting the loaded stores forces getLocal to read the file. Otherwise the checks
        // would see the copy in memory and pass even if nothing had been written. storeName
        // depends on the current language, so that must be the same as at the launch being
        // checked.
        runtime::SharedObject::forgetAll();
        return runtime::SharedObject::getLocal(SimpleAnalysis::storeName(id, id + ".analysis"));
    }
    Post lastPost() {
        std::lock_guard lock(mutex);
        // With no post received, an empty Post is returned, so the comparisons fail plainly
        // instead of calling back() on an empty vector.
        return posts.empty() ? Post{} : posts.back();
    }

    testsupport::TempDir storage;
    testsupport::TestServer server;
    std::mutex mutex;
    std::vector<Post> posts;
    std::string answer = "1";
    int status = 200;
};

TEST_F(LaunchStatistics, FirstLaunchAcknowledgedResetsTheUnsentCount) {
    ConsoleLines console;
    launch("1001");
    const Post post = lastPost();
    EXPECT_EQ(post.appID, "1001");
    EXPECT_EQ(post.newUser, "true");
    // The launch is counted before the post is built, so even the first post carries 1.
    EXPECT_EQ(post.cachePlayTimes, "1");
    EXPECT_TRUE(console.has("统计发送成功：1"));
    auto so = storeOnDisk("1001");
    EXPECT_FALSE(so->getBool("newUser", true));
    // The default of -1 tells a stored 0 from a missing value. The acknowledgement resets only
    // this unsent count; playTimes below stays at 1.
    EXPECT_EQ(so->getInt("cachePlayTimes", -1), 0);
    EXPECT_EQ(so->getInt("playTimes"), 1);
}

TEST_F(LaunchStatistics, UnreachableServerCarriesTheCountToTheNextLaunch) {
    ConsoleLines console;
    useHost("http://127.0.0.1:1");  // nothing listens there
    launch("1001");
    EXPECT_TRUE(console.has("统计发送失败："));
    // A failed post leaves the running instance a new user; it is the next launch that is no
    // longer one.
    EXPECT_TRUE(SimpleAnalysis::getInstance().newUser());

    useHost(server.url(""));
    answer = "0";
    runtime::SharedObject::forgetAll();  // a new run reads the store from disk
    launch("1001");
    const Post post = lastPost();
    // The second launch finds the store of the first, so it is not a new user, although no post
    // was ever acknowledged.
    EXPECT_EQ(post.newUser, "false");
    // The first launch left 1 unsent and this one adds 1, so 2 is posted.
    EXPECT_EQ(post.cachePlayTimes, "2");
    EXPECT_EQ(SimpleAnalysis::getInstance().playTimes(), 2);
}

TEST_F(LaunchStatistics, OnlyAPositiveNumberAcknowledges) {
    struct Case {
        const char* answer;
        bool acknowledged;
    };
    // The whole answer must be a number above zero: "1x" fails for its trailing letter, while the
    // blanks around " 2\n" are ignored. "0.5" counts, so the answer must not be cut to an integer
    // first, which would make it 0.
    for (const Case c : {Case{"0", false}, Case{"ok", false}, Case{"", false}, Case{"-3", false},
                         Case{"1x", false}, Case{" 2\n", true}, Case{"0.5", true}}) {
        SCOPED_TRACE(c.answer);
        // Each answer gets an id of its own and thus a fresh store, so the unsent count is exactly
        // 1 before the answer is handled.
        const std::string id = std::string("id-") + c.answer;
        answer = c.answer;
        launch(id);
        auto so = storeOnDisk(id);
        EXPECT_EQ(so->getInt("cachePlayTimes", -1), c.acknowledged ? 0 : 1);
        // The default is true, so an unacknowledged launch passes whether the flag is stored as
        // true or not stored at all.
        EXPECT_EQ(so->getBool("newUser", true), !c.acknowledged);
        EXPECT_EQ(so->getInt("playTimes"), 1);
    }
}

TEST_F(LaunchStatistics, HttpErrorIsAFailureThatKeepsTheCounts) {
    // The body is still "1", which would acknowledge under status 200; the status alone makes this
    // a failure.
    status = 500;
    ConsoleLines console;
    launch("1001");
    EXPECT_TRUE(console.has("统计发送失败："));
    EXPECT_EQ(storeOnDisk("1001")->getInt("cachePlayTimes"), 1);
}

TEST_F(LaunchStatistics, ChineseAndInternationalIdsKeepSeparateStoresAndHosts) {
    testsupport::TestServer cnServer;
    std::vector<std::string> cnIds;
    cnServer.server().Post(SimpleAnalysis::ANALYSIS_PATH,
                           [&](const httplib::Request& req, httplib::Response& res) {
                               cnIds.push_back(req.get_param_value("appID"));
                               res.set_content("0", "text/plain");
                           });
    // Only the Chinese host moves to the second server; the international one stays on the
    // fixture's, so each post shows which host was chosen.
    runtime::Settings::put(SimpleAnalysis::HOST_CN_SETTING, cnServer.url(""));

    launch("intl-7");
    // The store name is a prefix chosen by language, then the second argument "intl-7.analysis",
    // then the id "intl-7".
    EXPECT_EQ(SimpleAnalysis::SO->name(), "com.tolviintl-7.analysisintl-7");
    EXPECT_EQ(lastPost().appID, "intl-7");

    runtime::capabilities().language = "zh-CN";
    dressup::SystemUtil::resetForTests();
    launch("cn-7");
    launch("cn-7");
    EXPECT_EQ(SimpleAnalysis::SO->name(), "com.kesh.cn-7.analysiscn-7");
    EXPECT_EQ(cnIds, (std::vector<std::string>{"cn-7", "cn-7"}));

    EXPECT_EQ(storeOnDisk("cn-7")->getInt("playTimes"), 2);
    EXPECT_EQ(storeOnDisk("cn-7")->getInt("cachePlayTimes"), 2);  // "0" acknowledges nothing
    // The language has to go back before the store is opened, or storeName would build the name
    // with the Chinese prefix.
    runtime::capabilities().language = "en-US";
    dressup::SystemUtil::resetForTests();
    auto intl = storeOnDisk("intl-7");
    EXPECT_EQ(intl->getInt("playTimes"), 1);
    // The fixture's server answered "1", so this count was reset, and the two Chinese launches did
    // not touch it.
    EXPECT_EQ(intl->getInt("cachePlayTimes", -1), 0);
}

}  // namespace

// ---- several runs on one storage folder ---------------------------------------------------------------

extern "C" char** environ;

namespace {
// This variable both carries the folder to the child process and tells it that it is one.
constexpr const char* CHILD_STORAGE = "DRESSUP_TEST_LAUNCHES_STORAGE";
constexpr int CHILD_LAUNCHES = 20;
}  // namespace

// Not a test of its own: the body of one run of the test below, started as a separate process.
TEST(LaunchesOfOneRun, CountedInTheSharedStorageFolder) {
    const char* storage = std::getenv(CHILD_STORAGE);
    // In an ordinary run of the whole suite the variable is unset, so this body is skipped.
    if (!storage) GTEST_SKIP() << "runs only as a process of SeveralRunsOnOneStorageFolderLoseNoLaunch";
    runtime::setConsoleEcho(false);
    runtime::Files::setStorageDir(storage);
    runtime::Settings::put(SimpleAnalysis::HOST_INTL_SETTING, "http://127.0.0.1:1");
    for (int i = 0; i < CHILD_LAUNCHES; ++i) {
        runtime::SharedObject::forgetAll();  // each launch reads the store anew, as a new run does
        // Nothing waits for the post here, so the count must already be on disk when the next
        // round forgets the loaded store.
        SimpleAnalysis::getInstance().setAnalytics("1001", "1001.analysis");
    }
}

TEST_F(LaunchStatistics, SeveralRunsOnOneStorageFolderLoseNoLaunch) {
    constexpr int RUNS = 4;
    const std::string env = std::string(CHILD_STORAGE) + "=" + storage.path().string();
    std::vector<char*> childEnv;
    // The vector only borrows pointers: the parent's entries stay in environ, and env has to
    // outlive the spawn calls. posix_spawn needs the closing null to find the end.
    for (char** e = environ; *e; ++e) childEnv.push_back(*e);
    childEnv.push_back(const_cast<char*>(env.c_str()));
    childEnv.push_back(nullptr);
    std::string self = "/proc/self/exe", filter = "--gtest_filter=LaunchesOfOneRun.*";
    char* argv[] = {self.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);  // sanitizer reports keep stderr
    std::vector<pid_t> children;
    for (int i = 0; i < RUNS; ++i) {
        pid_t pid = 0;
        // EXPECT lets the loop go on after a failed spawn, so the children already started are
        // still waited for below. All are started before the first wait, so that they write to the
        // store at the same time.
        EXPECT_EQ(::posix_spawn(&pid, "/proc/self/exe", &quiet, nullptr, argv, childEnv.data()), 0);
        if (pid > 0) children.push_back(pid);
    }
    posix_spawn_file_actions_destroy(&quiet);
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A skipped test also exits with 0, so a child that missed the variable passes here and is
        // caught only by the totals below.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a run failed";
    }
    auto so = storeOnDisk("1001");
    // 4 runs of 20 launches must give 80. If two processes read the same count and each wrote it
    // back plus one, the total would be lower.
    EXPECT_EQ(so->getInt("playTimes"), RUNS * CHILD_LAUNCHES);
    EXPECT_EQ(so->getInt("cachePlayTimes"), RUNS * CHILD_LAUNCHES) << "no launch was acknowledged";
}
