// The boot: the entry chain from construction to the application frame, the preload screen, the build
// list, "gameReady" and the launch statistics, the uncaught-error log.
#include <atomic>

#include "app/AppFrameBase.h"
#include "app/BootFixture.h"
#include "app/IOSEntry.h"
#include "app/MainFrame.h"
#include "app/TargetEntry.h"
#include "runtime/PreloadAnimation.h"
#include "runtime/UncaughtErrors.h"
#include "support/TestServer.h"

using apptest::BootFixture;
using apptest::ConsoleLines;
using dressup::TargetEntry;

namespace {

// The entry with a test animation, its protected state readable.
class Entry : public TargetEntry {
public:
    using TargetEntry::removeVideo;
    using TargetEntry::TargetEntry;
};

class BootTest : public BootFixture {
protected:
    // The returned reference keeps the entry alive after it has left the stage, so a test can
    // still look at its state then.
    runtime::Ref<Entry> attach(dressup::PreloadVideoClass video) {
        auto entry = runtime::make<Entry>(video);
        native->addChild(entry);
        return entry;
    }
    // A member, so that the bytes outlive the entries that the test bodies make from them.
    std::vector<std::uint8_t> animation = apptest::makeAnimation();
};

// Follows the usual order of the boot: the module arrives during the animation, the last frame
// brings the loading text and the second stage, and the application frame comes a moment later.
// Each wait stops at the first frame where its condition holds, so the checks after it see the
// state of just that moment.
TEST_F(BootTest, MainModuleLoadedFirstBootsAtTheAnimationsLastFrame) {
    auto entry = attach(animation);
    EXPECT_EQ(entry->currentStage(), 1);
    ASSERT_GE(stepUntil([&] { return entry->frame01Loaded(); }), 0);
    EXPECT_FALSE(entry->animationEnd());
    ASSERT_NE(entry->videoObj(), nullptr);
    EXPECT_EQ(entry->videoContainer().parent(), native.get());
    // Centred at the animation's natural size on the 540 x 960 screen.
    EXPECT_FLOAT_EQ(entry->videoContainer().x(), (540 - 8) / 2.0f);
    // With 8 x 8 frames the container stands at x = 266 and y = 476.
    EXPECT_FLOAT_EQ(entry->videoContainer().y(), (960 - 8) / 2.0f);
    // The loading text does not exist while the animation plays; it is made at the last frame.
    EXPECT_EQ(entry->loadingText(), nullptr);

    ASSERT_GE(stepUntil([&] { return entry->animationEnd(); }), 0);
    EXPECT_EQ(entry->videoObj()->currentFrame(), 2);
    ASSERT_NE(entry->loadingText(), nullptr);
    EXPECT_EQ(entry->loadingText()->text(), "Loading...");
    // The width depends on the font, so the expected centred position is worked out from the
    // measured value instead of a fixed number.
    const float textWidth = entry->loadingText()->width();
    EXPECT_GT(textWidth, 60);
    EXPECT_FLOAT_EQ(entry->loadingText()->x(), (540 - textWidth) / 2);
    // The text starts 100 pixels above the animation's bottom edge: 476 + 8 - 100 = 384. For so
    // small an animation that is above its top edge.
    EXPECT_FLOAT_EQ(entry->loadingText()->y(), entry->videoContainer().y() + 8 - 100);
    EXPECT_EQ(entry->mainFrame(), nullptr);  // 10 ms later, from the second stage
    EXPECT_EQ(entry->currentStage(), 2);

    // Both readings come from the virtual clock. The second stage has begun by now, and the frame
    // may come no sooner than the retry delay after it. Only a lower bound is checked, because
    // time moves on in whole frames.
    const double ended = runtime::getTimer();
    ASSERT_GE(stepUntil([&] { return entry->mainFrame() != nullptr; }), 0);
    EXPECT_GE(runtime::getTimer() - ended, dressup::VaskGameEntry::BOOT_RETRY_MS);
    // Index -1 is the last child, so the new frame lies on top of the preload screen.
    EXPECT_EQ(native->getChildAt(-1), entry->mainFrame());
    steps(30);
    EXPECT_EQ(entry->videoObj()->currentFrame(), 2);  // stays on its last frame
}

// The title's pictures start loading as soon as the module is in, while the animation still plays (this
// fixture's module embeds none of them, so the set names the first one missing).
TEST_F(BootTest, TheTitlesPicturesStartLoadingWithTheModuleWhileTheAnimationPlays) {
    // Capturing starts before the entry exists, so that a line written in its very first frame is
    // not missed.
    ConsoleLines console;
    auto entry = attach(animation);
    ASSERT_GE(stepUntil([&] { return console.has("RES: embedded asset \"worldmap\" is missing"); }), 0);
    EXPECT_TRUE(entry->frame01Loaded());
    EXPECT_FALSE(entry->animationEnd());
}

TEST_F(BootTest, MainModuleArrivingAfterTheAnimationBootsOnArrival) {
    testsupport::TestServer server;
    // Atomic because the handler reads it on the server's thread while the test sets it on its
    // own.
    std::atomic<bool> release{false};
    // Read from the folder before the root path points elsewhere, so the server hands out the very
    // module that the fixture wrote.
    const auto module = runtime::Files::readApp("main.dmod").bytes;
    // The handler holds its answer back until one of the two flags is set. Only the server's
    // thread waits, so the frames go on and the animation can end without the module.
    server.server().Get("/main.dmod", [&](const httplib::Request&, httplib::Response& res) {
        while (!release && !server.release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        res.set_content(std::string(module.begin(), module.end()), "application/octet-stream");
    });
    // From here on resources are asked from the server instead of the folder. The path is a static
    // of ResManager, so it is emptied again at the end of the test.
    dressup::ResManager::rootPath = server.url("/");

    auto entry = attach(animation);
    ASSERT_GE(stepUntil([&] { return entry->animationEnd(); }), 0);
    steps(60);  // a second on the last frame: still waiting, "Loading..." shown
    EXPECT_FALSE(entry->frame01Loaded());
    EXPECT_EQ(entry->mainFrame(), nullptr);
    EXPECT_EQ(entry->loadingText()->parent(), native.get());

    release = true;
    // The answer travels in real time, so the limit is raised: 3000 pauses of 0.5 ms give it at
    // least 1.5 seconds, where the default gives 0.3.
    ASSERT_GE(stepUntil([&] { return entry->mainFrame() != nullptr; }, 3000), 0);
    dressup::ResManager::rootPath.clear();
}

// A page fetches the font while the program starts (app.lateFonts): the loading text and the boot wait for
// it, and a failure line gathered meanwhile shows once it is there.
TEST_F(BootTest, AFontArrivingAfterTheStartHoldsTheTextsAndTheBootUntilItIsThere) {
    // Put before the entry is made, because fontReady() is already expected to be false right
    // after it is attached.
    runtime::Settings::put(dressup::VaskGameEntry::LATE_FONTS_SETTING, "1");
    const auto font = appDir / "fonts" / "test.ttc";
    // The target is read from the link, so the system's path need not be repeated here. The
    // removal below deletes the link and leaves the system's font alone.
    const auto fontTarget = std::filesystem::read_symlink(font);
    std::filesystem::remove(font);
    auto entry = attach(animation);
    EXPECT_FALSE(entry->fontReady());
    // With the animation over and the module in, the missing font is the one thing left that holds
    // the boot back.
    ASSERT_GE(stepUntil([&] { return entry->animationEnd() && entry->frame01Loaded(); }), 0);
    steps(30);
    EXPECT_EQ(entry->loadingText(), nullptr);
    EXPECT_EQ(entry->mainFrame(), nullptr);

    std::filesystem::create_symlink(fontTarget, font);
    // The test does not tell the entry about the restored link; the entry has to find the font in
    // the course of its own frames.
    ASSERT_GE(stepUntil([&] { return entry->mainFrame() != nullptr; }), 0);
    EXPECT_TRUE(entry->fontReady());
    ASSERT_NE(entry->loadingText(), nullptr);
    EXPECT_GT(entry->loadingText()->width(), 60);
}

TEST_F(BootTest, AFailureBeforeALateFontIsShownOnceTheFontIsThere) {
    runtime::Settings::put(dressup::VaskGameEntry::LATE_FONTS_SETTING, "1");
    const auto font = appDir / "fonts" / "test.ttc";
    const auto fontTarget = std::filesystem::read_symlink(font);
    std::filesystem::remove(font);
    // With the module gone too, the loading failure happens while there is no font to show it
    // with. The entry has to keep the line until there is one.
    std::filesystem::remove(appDir / "main.dmod");
    auto entry = attach(animation);
    ASSERT_GE(stepUntil([&] { return entry->animationEnd(); }), 0);
    steps(30);
    EXPECT_EQ(entry->failureText(), nullptr);

    std::filesystem::create_symlink(fontTarget, font);
    ASSERT_GE(stepUntil([&] { return entry->failureText() != nullptr; }), 0);
    EXPECT_NE(entry->failureText()->text().find("main.dmod"), std::string::npos);
    // A real height shows that the line was laid out with the font and is not an empty text
    // object.
    EXPECT_GT(entry->failureText()->height(), 10);
    EXPECT_EQ(entry->mainFrame(), nullptr);
}

TEST_F(BootTest, BuildListIsLoadedBeforeTheFrame) {
    // A carriage return ends the name in the list. The listed file is checked at the first moment
    // the application frame exists, which shows that it was loaded before the frame was made.
    writeApp("res.txt", "extra.txt\r");
    writeApp("extra.txt", "listed");
    auto entry = attach(animation);
    ASSERT_GE(stepUntil([&] { return entry->mainFrame() != nullptr; }), 0);
    EXPECT_NE(dressup::ResManager::getRes("extra.txt"), nullptr);
}

TEST_F(BootTest, BuildListWithAnErrorStopsTheBootAndNamesTheFile) {
    ConsoleLines console;
    writeApp("res.txt", "missing.png\r");
    auto entry = attach(animation);
    ASSERT_GE(stepUntil([&] { return console.has("error occured when loading resources: 1"); }, 1200), 0);
    // Half a second is far more than the 10 ms after which a boot that was still going on would
    // make the frame.
    steps(30);
    EXPECT_EQ(entry->mainFrame(), nullptr);
    ASSERT_NE(entry->failureText(), nullptr);
    EXPECT_NE(entry->failureText()->text().find("missing.png"), std::string::npos);
    EXPECT_TRUE(console.has("BOOT: could not load missing.png"));
    EXPECT_EQ(entry->loadingText()->parent(), native.get());  // the preload screen stays
}

TEST_F(BootTest, MissingMainModuleKeepsThePreloadScreenWithTheReason) {
    std::filesystem::remove(appDir / "main.dmod");
    auto entry = attach(animation);
    ASSERT_GE(stepUntil([&] { return entry->failureText() != nullptr; }, 1200), 0);
    EXPECT_NE(entry->failureText()->text().find("main.dmod"), std::string::npos);
    // A further second shows that the failure is final: the frame does not appear later behind the
    // message.
    steps(60);
    EXPECT_EQ(entry->mainFrame(), nullptr);
}

TEST_F(BootTest, TheFailureLineStandsClearOfTheAnimationsLastFrameOnEveryScreen) {
    // The built-in animation is used, since the 8 x 8 one of the other tests would leave room for
    // the text on any of these screens.
    const auto real = runtime::preloadAnimation(false);
    ASSERT_FALSE(real.empty());
    struct Case {
        int width, height;
        bool roomBelow;  // the screen has room under the animation
    };
    // Only the last screen, 320 pixels high, is too low for a line under the animation. The 800 x
    // 480 one is also wider than high but still has the room.
    for (const Case c : {Case{540, 960, true}, Case{480, 800, true}, Case{320, 480, true},
                         Case{800, 480, true}, Case{480, 320, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        // The stage is replaced in each turn, so `native` has to be read again afterwards.
        // Removing the module a second time does no harm, as removing an absent file is not an
        // error.
        useScreen(c.width, c.height);
        std::filesystem::remove(appDir / "main.dmod");
        auto entry = attach(real);
        ASSERT_GE(stepUntil([&] { return entry->failureText() != nullptr && entry->animationEnd(); }, 1200),
                  0);
        // Both rectangles are taken in the stage's coordinates, so they can be compared whatever
        // parents the two objects have.
        const auto text = entry->failureText()->getBounds(native.get());
        const auto animation = entry->videoContainer().getBounds(native.get());
        ASSERT_GT(animation.height, 100);
        EXPECT_GE(text.y, 0);
        EXPECT_LE(text.y + text.height, float(c.height));
        EXPECT_GE(text.x, 0);
        EXPECT_LE(text.x + text.width, float(c.width));
        if (c.roomBelow) {
            EXPECT_GE(text.y, animation.y + animation.height);
        }
        // The backing is expected in both cases and is merely hidden when there is room below. The
        // cast gives null if no such child is found or if it is not a Quad.
        const auto* backing = dynamic_cast<engine::Quad*>(native->getChildByName("failureBacking"));
        ASSERT_NE(backing, nullptr);
        if (c.roomBelow) {
            EXPECT_FALSE(backing->visible());
        } else {
            // Over the animation only on an opaque backing as tall as the text, just beneath it.
            EXPECT_TRUE(backing->visible());
            EXPECT_LT(native->getChildIndex(backing), native->getChildIndex(entry->failureText()));
            EXPECT_GT(native->getChildIndex(backing), native->getChildIndex(&entry->videoContainer()));
            const auto under = backing->getBounds(native.get());
            EXPECT_LE(under.y, text.y);
            EXPECT_GE(under.y + under.height, text.y + text.height);
        }
        native->removeChildren();
    }
}

TEST_F(BootTest, WithoutAnimationNothingBoots) {
    // An empty video stands for a missing animation. The entry then shows a white background as
    // wide as the screen, and a second later it has still not taken in the module, although the
    // file is there.
    auto entry = attach({});
    steps(60);
    ASSERT_NE(entry->bgShape(), nullptr);
    EXPECT_EQ(entry->bgShape()->parent(), native.get());
    EXPECT_FLOAT_EQ(entry->bgShape()->width(), 540);
    EXPECT_EQ(entry->bgShape()->color(), 0xFFFFFFu);
    EXPECT_FALSE(entry->frame01Loaded());
    EXPECT_EQ(entry->mainFrame(), nullptr);
}

TEST_F(BootTest, PreloadAnimationChosenByTheExactLanguage) {
    const auto chinese = runtime::preloadAnimation(true), other = runtime::preloadAnimation(false);
    ASSERT_FALSE(chinese.empty());
    // The choice is checked by address further down, which tells the two animations apart only if
    // their data lie in different places.
    ASSERT_NE(chinese.data(), other.data());
    struct Case {
        const char* language;
        bool chinese;
    };
    // Only the exact spelling "zh-CN" selects the Chinese animation: a lower-case region or
    // another region gets the other one.
    for (const Case c :
         {Case{"zh-CN", true}, Case{"zh-cn", false}, Case{"zh-TW", false}, Case{"en-US", false}}) {
        SCOPED_TRACE(c.language);
        runtime::capabilities().language = c.language;
        // Dropped in each turn, so that the check for an initialised screen tells of this entry
        // and not of the one before.
        dressup::Screen::resetForTests();
        // The entry is not put on the stage: the animation is chosen and the screen measured
        // during construction.
        auto entry = runtime::make<dressup::IOSEntry>(native->metrics());
        EXPECT_EQ(entry->videoClass().data(), (c.chinese ? chinese : other).data());
        EXPECT_TRUE(dressup::Screen::initialized());
        EXPECT_EQ(dressup::Screen::STAGE_WIDTH, 540);
    }
}

// An analytics extension that is there, so that whether the entry initialises the tracker shows.
class PresentAnalytics : public runtime::AnalyticsExtension, public runtime::AnalyticsTracker {
public:
    bool isSupported() const override { return true; }
    std::shared_ptr<runtime::AnalyticsTracker> defaultTracker(const std::string&) override {
        // The deleter does nothing because the test's own shared pointer owns this object; an
        // ordinary deleter would destroy it a second time. The object therefore has to outlive the
        // trackers it hands out.
        return std::shared_ptr<runtime::AnalyticsTracker>(this, [](auto*) {});
    }
    void trackScreenView(const std::string&) override {}
};

TEST_F(BootTest, TrackerSkippedOnWindowsAndDebugFromIpTxt) {
    auto analytics = std::make_shared<PresentAnalytics>();
    struct Case {
        const char* os;
        bool tracker;
    };
    // "WINDOWS XP" shows that the system's name is matched without regard to case.
    for (const Case c : {Case{"Linux 6.1", true}, Case{"Windows 10", false}, Case{"WINDOWS XP", false},
                         Case{"Android 13", true}}) {
        SCOPED_TRACE(c.os);
        // Reset before the extension is set: a tracker left from the Linux turn would make the
        // Windows turn seem to have one.
        dressup::Tracker::resetForTests();
        dressup::Tracker::setExtension(analytics);
        runtime::capabilities().os = c.os;
        auto entry = attach({});
        EXPECT_EQ(dressup::Tracker::hasTracker(), c.tracker);
        EXPECT_FALSE(dressup::GameInfo::isDebug);
        native->removeChildren();
    }
    // Written only after the loop, whose turns expect debugging to be off without this file.
    writeApp("ip.txt", "127.0.0.1");
    auto entry = attach({});
    EXPECT_TRUE(dressup::GameInfo::isDebug);
}

TEST_F(BootTest, OnlyTheFirstGameReadyAfterTheAnimationRemovesAndSendsStatistics) {
    testsupport::TestServer server;
    // Counted on the server's thread and read by the test, hence atomic.
    std::atomic<int> posts{0};
    server.server().Post("/ad/analysis.php", [&](const httplib::Request&, httplib::Response& res) {
        ++posts;
        res.set_content("1", "text/plain");
    });
    runtime::Settings::put("stats.host.intl", server.url(""));

    auto entry = attach(animation);
    ASSERT_GE(stepUntil([&] { return entry->frame01Loaded(); }), 0);
    // "gameReady" while the animation plays removes the background only; the animation ends later.
    native->dispatchEventWith("gameReady");
    // The early event is remembered, not lost: the animation plays on, and its last frame then
    // does the rest of the removal without a second event.
    EXPECT_EQ(entry->bgShape(), nullptr);
    EXPECT_EQ(entry->videoContainer().parent(), native.get());
    ASSERT_GE(stepUntil([&] { return entry->animationEnd(); }), 0);
    // The last frame saw the earlier "gameReady": everything goes at once and the statistics leave.
    EXPECT_EQ(entry->videoContainer().parent(), nullptr);
    // The entry still holds the text object after the removal, so both its missing parent and its
    // emptied text can be checked.
    EXPECT_EQ(entry->loadingText()->parent(), nullptr);
    EXPECT_EQ(entry->loadingText()->text(), "");
    // The server counts the request before its answer is back, so the test also waits until the
    // sender is no longer busy.
    ASSERT_GE(stepUntil([&] { return posts == 1 && !dressup::SimpleAnalysis::getInstance().busy(); }), 0);

    native->dispatchEventWith("gameReady");
    native->dispatchEventWith("gameReady");
    steps(30);
    EXPECT_EQ(posts, 1);
    // The play count is raised with the launch statistics, so the repeated events must leave it at
    // 1 as well.
    EXPECT_EQ(dressup::SimpleAnalysis::getInstance().playTimes(), 1);
    EXPECT_EQ(dressup::SimpleAnalysis::SO->name(),
              "com.tolvi" + dressup::GameInfo::managedID() + ".analysis" + dressup::GameInfo::managedID());
}

TEST_F(BootTest, FirstLogLineAndUncaughtErrorsInBothForms) {
    // The entry is only constructed, not attached, so the first log line and the error handler
    // tested here are in place before it joins the stage.
    auto entry = runtime::make<Entry>(animation);
    const auto log = dressup::LogImpl::instance().file();
    ASSERT_TRUE(log);
    const std::string text = runtime::Files::read(*log).text();
    // A search backwards from position 0 can match only at the start, so this checks that the log
    // begins with the line.
    EXPECT_EQ(text.rfind("what is the problem?\r", 0), 0u) << text;

    ConsoleLines console;
    // The exception leaves the callback inside a frame. One millisecond is less than a frame, so
    // two steps are enough to run the timer.
    runtime::setTimeout(1, [] { throw std::runtime_error("broken timer"); });
    steps(2);
    EXPECT_TRUE(console.has("Error: broken timer at timer"));
    EXPECT_FALSE(console.has("Uncaught error in timer"));  // logged by the entry, not the runtime default
    // The second form carries an error number, and the line logged for it is built around that
    // number.
    runtime::reportUncaught(runtime::UncaughtError{"device lost", "renderer", 3691});
    EXPECT_TRUE(console.has("error occured: [3691] ,"));
    const std::string after = runtime::Files::read(*log).text();
    EXPECT_NE(after.find("broken timer"), std::string::npos);
    steps(2);  // the program goes on
}

}  // namespace
