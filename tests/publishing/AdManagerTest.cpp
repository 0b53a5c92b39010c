// The ad manager against the feed server on loopback, through the real loader queues and libcurl, with the
// simulated networks on a native stage.
#include "PublishingFixture.h"
#include "runtime/Notifications.h"

namespace pubtest {
namespace {

using dressup::AdManager;

// Starts from the default answers and changes the percents in every entry, so they apply whichever
// network the device ends up using.
feedserver::FeedAnswers withPercents(const std::string& banner, const std::string& interstitial) {
    feedserver::FeedAnswers a;
    for (auto& e : a.adEntries) {
        e.bannerPercent = banner;
        e.interstitialPercent = interstitial;
    }
    return a;
}

// Looks the extension up at each call instead of keeping a reference, so it follows a reinstall.
// The extension must be present when this is called.
runtime::AdMobExtension& adMob() {
    return *runtime::extensions().adMob;
}

class AdManagerTest : public PublishingTest {};

// ---- the interstitial counter ------------------------------------------------------------------------

struct CounterCase {
    // The interstitial percent as the feed sends it, as text. The banner percent stays at 100 in
    // these cases.
    const char* percent;
    std::vector<bool> shows;  // per request
};

// Runs the same series of show requests for each percent, one expected answer per request.
class CounterRule : public PublishingTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(CounterRule, RequestsShowOnceTheCounterReachedAHundred) {
    startServer(withPercents("100", GetParam().percent));
    attach();
    // Both conditions matter: before the feed is applied the percent does not count yet, and
    // without a cached interstitial a request could show nothing for a reason other than the
    // counter.
    ASSERT_TRUE(until([&] { return feedApplied() && adMob().isInterstitialReady(); }));
    int shownSoFar = 0;
    for (std::size_t request = 0; request < GetParam().shows.size(); ++request) {
        // The record keeps counting over all requests, so a show is recognised by the difference.
        const int before = dressup::simulationRecord().interstitialsShown;
        AdManager::show();
        // Also leaves time for an interstitial that should not come, so that its absence means
        // something.
        wait(600);
        const bool shown = dressup::simulationRecord().interstitialsShown > before;
        EXPECT_EQ(shown, GetParam().shows[request]) << "request " << request + 1;
        if (!shown) continue;
        ++shownSoFar;
        // One pause per interstitial shown; requests that the counter turns down must leave the
        // sound alone.
        EXPECT_EQ(dressup::soundControl().pauses, shownSoFar);
        ASSERT_NE(find("interstitial"), nullptr);
        // Taken before the tap, because the resume is checked twice: not yet right after closing,
        // and exactly one more after a single frame.
        const int resumes = dressup::soundControl().resumes;
        tap("adClose");
        EXPECT_EQ(find("interstitial"), nullptr);
        EXPECT_EQ(dressup::soundControl().resumes, resumes) << "the sound resumes on the next frame";
        frame1();
        EXPECT_EQ(dressup::soundControl().resumes, resumes + 1);
        // The next request needs a cached interstitial again, or one that is due would show
        // nothing and look like a refusal by the counter.
        ASSERT_TRUE(until([] { return adMob().isInterstitialReady(); })) << "cached again after dismissal";
    }
}

// The expected values follow from adding the percent at each request and showing from 100 on, with
// nothing taken off after a show. 30 gives 30, 60, 90, 120, so the fourth request shows and the
// fifth does too; 50 gets there on the second. Two steps of 2000000000 make 4000000000, more than
// a signed 32-bit integer holds.
INSTANTIATE_TEST_SUITE_P(Percents, CounterRule,
                         ::testing::Values(CounterCase{"100", {true, true, true, true}},
                                           CounterCase{"50", {false, true, true, true}},
                                           CounterCase{"30", {false, false, false, true, true}},
                                           CounterCase{"0", {false, false, false}},
                                           // The counter saturates instead of wrapping negative.
                                           CounterCase{"2000000000", {true, true, true}}));

// ---- banners -----------------------------------------------------------------------------------------

TEST_F(AdManagerTest, BannerPercentOneShowsNoBannerAndTwoShowsOne) {
    for (const auto& [percent, expected] : std::vector<std::pair<std::string, int>>{{"1", 0}, {"2", 1}}) {
        // Each pass needs its own feed, so it starts over before the server and the manager come
        // up.
        restart();
        startServer(withPercents(percent, "100"));
        attach();
        ASSERT_TRUE(until([&] { return feedApplied(); }));
        AdManager::enableBanner();
        wait(600);
        EXPECT_EQ(dressup::simulationRecord().bannersShown, expected) << "bannerPercent " << percent;
        EXPECT_EQ(find("adBanner") != nullptr, expected == 1);
    }
}

TEST_F(AdManagerTest, RunBannerTwiceWithinTheDelayPlacesOnceAtTheSecondPosition) {
    attach();
    ASSERT_TRUE(until([&] { return feedApplied(); }));
    // Sets the flag directly because enableBanner goes on to place a banner itself. This way the
    // two runBanner calls are the only requests.
    AdManager::bannerDisabled = false;
    AdManager::runBanner("LEFT", "BOTTOM");
    wait(200);
    // Comes 200 ms after the first call, while that one is still waiting out its delay, and must
    // replace it rather than add a second banner.
    AdManager::runBanner("RIGHT", "TOP");
    wait(700);
    EXPECT_EQ(dressup::simulationRecord().bannersShown, 1);
    // runBanner takes the horizontal word first, while the composed position starts with the
    // vertical one.
    EXPECT_EQ(dressup::simulationRecord().lastBanner, "AdMob BANNER TOP_RIGHT");
    auto* banner = find("adBanner");
    ASSERT_NE(banner, nullptr);
    EXPECT_FLOAT_EQ(banner->y(), 0);
    EXPECT_FLOAT_EQ(banner->x() + banner->width(), 480);
}

TEST_F(AdManagerTest, DisabledAtStartUntilEnabledAndHidingKeepsTheFlag) {
    attach();
    ASSERT_TRUE(until([&] { return feedApplied(); }));
    // Longer than an enabled banner needs to appear in these tests, so a count of 0 does not just
    // mean that it is late.
    wait(700);
    EXPECT_EQ(dressup::simulationRecord().bannersShown, 0) << "the frame turns the banner off";
    AdManager::enableBanner();
    wait(600);
    EXPECT_NE(find("adBanner"), nullptr);
    AdManager::hideBanner();
    EXPECT_EQ(find("adBanner"), nullptr);
    // Hiding takes the banner off the screen and leaves the flag alone. disableBanner does the
    // opposite: it sets the flag and leaves the banner up.
    EXPECT_FALSE(AdManager::bannerDisabled);
}

// Screens keep their controls out of the banner's band only while a banner is really up: not while banners
// are on but none came (bannerPercent 1) or none has come yet, and still while a banner that was switched
// off stays on screen; each change is announced.
TEST_F(AdManagerTest, TheBannerBandLastsWhileABannerIsShown) {
    int changes = 0;
    const runtime::ListenerId counting = runtime::nativeNotifications().addEventListener(
        AdManager::BANNER_CHANGE, [&](runtime::Event&) { ++changes; });
    startServer(withPercents("1", "100"));
    attach();
    ASSERT_TRUE(until([&] { return feedApplied(); }));
    AdManager::enableBanner();
    wait(600);
    EXPECT_EQ(find("adBanner"), nullptr);
    EXPECT_FALSE(AdManager::bannerBand()) << "banners on, but none shown";

    restart();
    startServer(withPercents("100", "100"));
    attach();
    ASSERT_TRUE(until([&] { return feedApplied(); }));
    AdManager::enableBanner();
    EXPECT_FALSE(AdManager::bannerBand()) << "the banner comes after its delay";
    // Drops whatever was announced while attaching and enabling, so that the next change counted
    // is the banner's appearance.
    changes = 0;
    wait(600);
    const engine::DisplayObject* banner = find("adBanner");
    ASSERT_NE(banner, nullptr);
    const auto band = AdManager::bannerBand();
    ASSERT_TRUE(band);
    // The band has to match the banner that is on screen, since screens lay out their controls
    // around it.
    EXPECT_FLOAT_EQ(band->top, banner->y());
    EXPECT_FLOAT_EQ(band->height, banner->height());
    EXPECT_EQ(changes, 1);

    AdManager::disableBanner();  // the flag only: the banner stays, and so does its band
    ASSERT_NE(find("adBanner"), nullptr);
    EXPECT_TRUE(AdManager::bannerBand());
    AdManager::hideBanner();
    EXPECT_EQ(find("adBanner"), nullptr);
    EXPECT_FALSE(AdManager::bannerBand());
    EXPECT_EQ(changes, 3) << "shown, switched off, hidden";
    // The listener refers to a local counter but sits on a dispatcher that outlives this test, so
    // it must be removed before the counter goes out of scope.
    runtime::nativeNotifications().removeEventListener(counting);
}

TEST_F(AdManagerTest, NoneNoneSuppressesTheStandardBannerButNotBaitongs) {
    dressup::GameInfo::adPosition = "NONE-NONE";
    attach();
    ASSERT_TRUE(until([&] { return feedApplied(); }));
    AdManager::enableBanner();
    wait(600);
    EXPECT_EQ(dressup::simulationRecord().bannersShown, 0);

    restart();
    // Has to be set before attach, as the type of the manager depends on it. This half does not
    // wait for a feed and still expects the banner.
    dressup::GameInfo::AD_provider = "baitong";
    attach();
    EXPECT_STREQ(manager->typeName(), "BaitongAd");
    AdManager::enableBanner();
    wait(600);
    EXPECT_EQ(dressup::simulationRecord().bannersShown, 1);
    EXPECT_EQ(dressup::simulationRecord().lastBanner, "Baitong BANNER BOTTOM_RIGHT") << "code 8";
}

TEST_F(AdManagerTest, AFeedWithoutTheDevicesNetworkRunsNoAds) {
    feedserver::FeedAnswers a;
    // The only entry is for BAIDU while this device runs in ADMOB mode. The feed arrives intact,
    // yet the manager ends up with error 101 and no network to ask.
    a.adEntries = {feedserver::AdEntry{.adtype = "BAIDU"}};
    startServer(a);
    attach();
    ASSERT_TRUE(until([&] { return feedApplied(); }));
    EXPECT_EQ(manager->_errorCode, 101);
    EXPECT_EQ(manager->mode, "ADMOB");
    AdManager::enableBanner();
    AdManager::show();
    wait(700);
    EXPECT_EQ(dressup::simulationRecord().bannersShown, 0);
    EXPECT_EQ(dressup::simulationRecord().interstitialsShown, 0);
    // True means that the slot for an interstitial is free, so no load was started. A failed load,
    // by contrast, leaves it false.
    EXPECT_TRUE(AdManager::interstitialAvaiable) << "nothing was cached";
}

TEST_F(AdManagerTest, AFailedInterstitialKeepsTheSlotTaken) {
    // Set before attach, because the first interstitial load follows from attaching without any
    // further call.
    runtime::Settings::put("sim.ads.fail", "1");
    attach();
    int failures = 0;
    manager->addEventListener(AdManager::AD_MANAGER_GET_AD_FAIL, [&](runtime::Event&) { ++failures; });
    ASSERT_TRUE(until([&] { return failures == 1; }));
    EXPECT_FALSE(AdManager::interstitialAvaiable);
    EXPECT_TRUE(console.has("获得google广告失败：no fill (simulated)"));
    AdManager::show();
    // Asks for a load directly, besides the show above. The simulated failure is still switched
    // on, so a second load would raise failures to 2.
    manager->cacheInterstitial();
    wait(700);
    EXPECT_EQ(failures, 1) << "no further load was requested";
    EXPECT_EQ(dressup::simulationRecord().interstitialsShown, 0);
}

// ---- refused feeds -----------------------------------------------------------------------------------

struct RefusalCase {
    // Also becomes part of the test name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* what;
    // How the server spoils its answer; an empty one leaves the answer whole.
    feedserver::Fault fault;
    int errorCode;  // AdConfig announces with this (-1: never delivered)
};

class RefusedFeed : public PublishingTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedFeed, KeepsEveryAdOff) {
    runtime::Settings::put("net.totalTimeoutMs", "2000");
    feedserver::FeedAnswers a;
    a.adFault = GetParam().fault;
    // Only a positive code goes into the feed. The -1 is no code to send: it marks the cases in
    // which the feed never gets delivered.
    if (GetParam().errorCode > 0) a.adErrorCode = GetParam().errorCode;
    startServer(a);
    attach();
    bool success = false;
    manager->addEventListener(AdManager::AD_MANAGER_GET_DATA_SUCCESS,
                              [&](runtime::Event&) { success = true; });
    if (GetParam().errorCode > 0) {
        ASSERT_TRUE(until([&] { return feedApplied(); }));
    } else {
        // There is no applied feed to wait for here. An idle loader alone could also mean that the
        // request has not started, so the server must have seen it as well.
        ASSERT_TRUE(until([&] {
            return dressup::ResLoader::getInstance("DoubleThreading")->state ==
                       dressup::ResLoaderState::Idle &&
                   !server->requestsTo("/ad/get-app-ad.php").empty();
        }));
        // Gives a late success event time to arrive before its absence is checked.
        wait(700);
        EXPECT_FALSE(success);
    }
    EXPECT_EQ(manager->_errorCode, GetParam().errorCode);
    AdManager::enableBanner();
    AdManager::show();
    wait(700);
    EXPECT_EQ(dressup::simulationRecord().bannersShown, 0);
    EXPECT_EQ(dressup::simulationRecord().interstitialsShown, 0);
    EXPECT_TRUE(AdManager::interstitialAvaiable);
}

// Only the first case delivers a readable feed, one that carries an error code. The huge body is
// 1048588 bytes, just over 1 MiB, and still valid JSON because the padding is white space; its
// size is what sets it apart, not its syntax.
INSTANTIATE_TEST_SUITE_P(
    Feeds, RefusedFeed,
    ::testing::Values(RefusalCase{"error", {}, 7},
                      RefusalCase{"broken", {.body = "{\"errorCode\": 0, \"res"}, -1},
                      RefusalCase{"empty", {.body = ""}, -1}, RefusalCase{"http500", {.httpStatus = 500}, -1},
                      RefusalCase{"huge", {.body = std::string(1024 * 1024 + 10, ' ') + "{}"}, -1}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- the request and the Chinese world ---------------------------------------------------------------

TEST_F(AdManagerTest, ChineseDevicesAskTheChineseHostAndUseBaidu) {
    // Points the international host at a port where no feed is served, so a request sent there by
    // mistake would never be applied and the wait below would fail.
    runtime::Settings::put("ad.host.intl", "http://127.0.0.1:1");
    setLanguage("zh-CN");
    // Left as they are, the & and = would end this value and start a field named x. Encoded, the
    // space becomes %20, the & %26 and the = %3D.
    runtime::capabilities().os = "Linux 6.1&x=1";
    attach();
    ASSERT_TRUE(until([&] { return feedApplied(); }));
    const auto requests = server->requestsTo("/ad/get-app-ad.php");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].target.find("i=217&o=Linux%206.1%26x%3D1&l=zh-CN&v="), std::string::npos)
        << requests[0].target;
    EXPECT_EQ(requests[0].params.count("x"), 0u) << "a value cannot add a query field";
    EXPECT_EQ(manager->mode, "BAIDU");
    AdManager::enableBanner();
    wait(600);
    EXPECT_EQ(dressup::simulationRecord().lastBanner, "Baidu BANNER TOP_CENTER");
}

TEST_F(AdManagerTest, WithTheVideoPreferenceBaiduShowsAVideoWithoutACachedOne) {
    setLanguage("zh-CN");
    AdManager::preferVideo();
    attach();
    ASSERT_TRUE(until([&] { return feedApplied(); }));
    // Asked as soon as the feed is applied, without waiting for a cached ad as the AdMob tests do.
    AdManager::show();
    wait(600);
    EXPECT_EQ(dressup::simulationRecord().videosShown, 1);
    EXPECT_EQ(dressup::soundControl().pauses, 1);
}

TEST_F(AdManagerTest, WithTheVideoPreferenceAndNoVideoNetworkTheSoundKeepsPlaying) {
    runtime::Settings::put("sim.baidu", "0");
    // Installs the extensions again now that the setting has changed, so that they come up without
    // Baidu.
    dressup::installExtensions();
    setLanguage("zh-CN");
    AdManager::preferVideo();
    attach();
    ASSERT_TRUE(until([&] { return feedApplied(); }));
    AdManager::show();
    wait(600);
    EXPECT_EQ(dressup::simulationRecord().videosShown, 0);
    EXPECT_EQ(dressup::soundControl().pauses, 0) << "nothing shows, so nothing would resume the sound";
}

TEST_F(AdManagerTest, ShowAdNotificationsAndMoreGamesTravelOnTheNativeStage) {
    attach();
    ASSERT_TRUE(until([&] { return feedApplied() && adMob().isInterstitialReady(); }));
    int promotions = 0;
    stage->addEventListener(AdManager::SHOW_CROSS_PROMOTION, [&](runtime::Event&) { ++promotions; });
    // Dispatching this on the native stage has the same effect as calling show directly.
    stage->dispatchEventWith(AdManager::SHOW_AD, false, std::string());
    wait(600);
    EXPECT_EQ(dressup::simulationRecord().interstitialsShown, 1);
    AdManager::moregames();
    EXPECT_EQ(promotions, 1);
    AdManager::show("no-such-id");
    AdManager::show("", "video");
    // Still the one pause from the interstitial: neither an unknown id nor the explicit video
    // request adds another.
    EXPECT_EQ(dressup::soundControl().pauses, 1);
}

TEST(AdManagerWords, PositionComposition) {
    EXPECT_EQ(AdManager::composePosition("TOP", "CENTER"), "TOP_CENTER");
    // CENTER turns into MIDDLE as the vertical word and stays CENTER as the horizontal one.
    EXPECT_EQ(AdManager::composePosition("CENTER", "LEFT"), "MIDDLE_LEFT");
    EXPECT_EQ(AdManager::composePosition("BOTTOM", "RIGHT"), "BOTTOM_RIGHT");
    // NONE gives an empty position even though the other word is valid.
    EXPECT_EQ(AdManager::composePosition("NONE", "RIGHT"), "");
    EXPECT_EQ(runtime::BaiduAdExtension::positionCode("BOTTOM_RIGHT"), 8);
}

}  // namespace
}  // namespace pubtest
