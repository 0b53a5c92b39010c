// Cross-promotion through the frame's wiring against the feed server: the feed and its tiles, the window's
// layout and press blocking, the promotion-button registry, gift boxes, links.
#include "PublishingFixture.h"
#include "engine/Engine.h"
#include "engine/TouchEvent.h"

namespace pubtest {
namespace {

using dressup::CrossPromotionWindow;
using dressup::Managed;
using dressup::PromotionEntryNative;
namespace pub = dressup::publishing;

// Follows the promotion feed from server answer to screen. A test chooses the answers, starts a
// server with them, attaches the SDK to the frame and runs frames until the promotion window
// exists, then reads the entries, the grid, the layout or the recorded browser and store calls.
// The window, the entry list and the button registry are reached through static functions, so
// rounds that attach again within one test call restart() first.
class CrossPromotionTest : public PublishingTest {
protected:
    // Replaces the server SetUp started. Starting the new one rewrites the host settings, so it
    // has to come before attach().
    void attachWith(feedserver::FeedAnswers answers) {
        startServer(std::move(answers));
        attach();
    }
    bool filled() const { return pub::promotionWindow() != nullptr; }
    /// The entry shown in each cell, by creation index.
    std::vector<int> cellEntries() const {
        // Finds each cell's entry by comparing pointers with the entry list, so the result tells
        // which entries are shown and in what order. A cell whose first child is no entry adds
        // nothing, which leaves the result shorter than the grid.
        std::vector<int> out;
        for (auto& cell : pub::promotionWindow()->grid()->children()) {
            auto* c = dynamic_cast<engine::DisplayObjectContainer*>(cell.get());
            auto* entry = dynamic_cast<PromotionEntryNative*>(c->getChildAt(0));
            const auto& all = PromotionEntryNative::entries();
            for (std::size_t i = 0; i < all.size(); ++i)
                if (all[i].get() == entry) out.push_back(static_cast<int>(i));
        }
        return out;
    }
};

TEST_F(CrossPromotionTest, ThreeLinksMakeThreeEntriesShowingTheFirstThreeTiles) {
    feedserver::FeedAnswers a;
    a.promotionEntries = 3;
    attachWith(a);
    ASSERT_TRUE(until([&] { return filled(); }));
    EXPECT_TRUE(console.has("fill"));
    EXPECT_TRUE(dressup::GameInfo::cpEnabled);
    const auto& entries = PromotionEntryNative::entries();
    ASSERT_EQ(entries.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(entries[i]->tile(), nullptr);
        EXPECT_EQ(entries[i]->tile()->getPixel(128, 60), feedserver::tileColor(i)) << "tile " << i;
        EXPECT_FLOAT_EQ(entries[i]->height(), 113) << "shown through the 111 x 113 window";
        EXPECT_FLOAT_EQ(entries[i]->width(), 111);
    }
    EXPECT_EQ(pub::promotionWindow()->grid()->numChildren(), 3);
}

TEST_F(CrossPromotionTest, TenEntriesShowEightInTwoRowsFromOneOfThreeOffsets) {
    attachWith({});
    ASSERT_TRUE(until([&] { return filled(); }));
    ASSERT_EQ(PromotionEntryNative::entries().size(), 10u);
    CrossPromotionWindow& window = *pub::promotionWindow();
    std::vector<Ref<engine::DisplayObject>> provider(PromotionEntryNative::entries().begin(),
                                                     PromotionEntryNative::entries().end());
    // Each r leads to another starting offset: 0.9 to 0, 0.5 to 4 and 0.1 to 8. Eight entries
    // follow from there and wrap after the tenth, so offset 8 gives 8, 9 and then 0 to 5.
    const std::vector<std::pair<double, std::vector<int>>> draws = {
        {0.9, {0, 1, 2, 3, 4, 5, 6, 7}}, {0.5, {4, 5, 6, 7, 8, 9, 0, 1}}, {0.1, {8, 9, 0, 1, 2, 3, 4, 5}}};
    for (const auto& [r, expected] : draws) {
        window.setDataProvider(provider, r);
        EXPECT_EQ(cellEntries(), expected) << "r = " << r;
    }
    auto* last = window.grid()->getChildAt(7);
    // Cell 7 is the fourth of the second row: x = 3 * 120 + 28 = 388 and y = 122 + 68 = 190.
    EXPECT_FLOAT_EQ(last->x(), 3 * 120 + 28);
    EXPECT_FLOAT_EQ(last->y(), 122 + 68);
}

// Every entry costs a 256 x 256 tile: a feed of thousands of links must not cost thousands of tiles.
TEST_F(CrossPromotionTest, AFeedOfManyLinksMakesOnlyTheEntriesTheWindowCanShow) {
    feedserver::FeedAnswers a;
    a.promotionEntries = 40;
    a.sheetTiles = 16;
    attachWith(a);
    ASSERT_TRUE(until([&] { return filled(); }));
    const auto& entries = PromotionEntryNative::entries();
    ASSERT_EQ(entries.size(), dressup::CrossPromotionConfig::MAX_ENTRIES);
    EXPECT_EQ(entries[15]->tile()->getPixel(128, 60), feedserver::tileColor(15));
    EXPECT_TRUE(console.has("dropped: 24"));
    CrossPromotionWindow& window = *pub::promotionWindow();
    // With r = 0.1 the offset is 8, and 8 + 8 = 16 reaches exactly the last entry. With a smaller
    // limit this draw would wrap to the front.
    window.setDataProvider({entries.begin(), entries.end()}, 0.1);
    EXPECT_EQ(cellEntries(), (std::vector<int>{8, 9, 10, 11, 12, 13, 14, 15}))
        << "the last offset still shows eight entries";
}

TEST_F(CrossPromotionTest, TheTitleStripShowsTheCaptionOfTheDevicesLanguage) {
    for (const auto& [language, color] :
         std::vector<std::pair<std::string, std::uint32_t>>{{"zh-CN", 0xFF0000}, {"en-US", 0x0000FF}}) {
        // A window left from the round before would satisfy filled() at once and show the old
        // caption. The language is set before attaching so that it is known when the window is
        // built.
        restart();
        setLanguage(language);
        attachWith({});
        ASSERT_TRUE(until([&] { return filled(); }));
        auto* texture =
            dynamic_cast<engine::ConcreteTexture*>(pub::promotionWindow()->background()->texture());
        ASSERT_NE(texture, nullptr);
        const auto pixels = texture->readSourcePixels();
        // The index is row 40, column 200 of the 564-wide background, and the mask drops the alpha
        // byte. The fixture strip is red above and blue below, so the colour tells which half was
        // drawn.
        EXPECT_EQ(pixels[40 * 564 + 200] & 0xFFFFFF, color) << language;
        EXPECT_EQ(pixels[10 * 564 + 200] & 0xFFFFFF, 0xFFF0F0u) << "nothing drawn outside the clip";
    }
}

TEST_F(CrossPromotionTest, LandscapeKeepsAMarginOfTwentyTwoPercent) {
    stage->setWindowSize(800, 480);
    attachWith({});
    ASSERT_TRUE(until([&] { return filled(); }));
    // The stage gets its size while the window is off it, and adding the window lays it out for
    // that size. The portrait half below removes and adds it again for the same reason.
    stage->addChild(pub::promotionWindow());
    auto* bg = pub::promotionWindow()->background();
    // 0.22 * 480 is 105.6, cut to 105, so the background is 480 - 210 = 270 high.
    const float h = 480, margin = 105;  // int(0.22 * 480)
    EXPECT_FLOAT_EQ(bg->height(), h - 2 * margin);
    EXPECT_FLOAT_EQ(bg->y(), margin);
    EXPECT_FLOAT_EQ(bg->x(), (800 - bg->width()) / 2);

    pub::promotionWindow()->removeFromParent();
    stage->setWindowSize(480, 800);
    stage->addChild(pub::promotionWindow());
    EXPECT_FLOAT_EQ(bg->width(), 460) << "portrait: the stage width less 20";
    auto* close = pub::promotionWindow()->closeButton();
    const float scale = 460.0f / 564;
    EXPECT_FLOAT_EQ(close->x(), bg->x() + 460 - 20 * scale);
}

TEST_F(CrossPromotionTest, TheCloseButtonSitsInsideTheWindowsTopRightCornerOnEveryScreen) {
    attachWith({});
    ASSERT_TRUE(until([&] { return filled(); }));
    auto* window = pub::promotionWindow();
    for (const auto& [w, h] :
         std::vector<std::pair<int, int>>{{540, 960}, {600, 800}, {480, 800}, {800, 480}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        window->removeFromParent();
        stage->setWindowSize(w, h);
        stage->addChild(window);
        const engine::Rectangle bg = window->background()->getBounds(stage.get());
        const engine::Rectangle close = window->closeButton()->getBounds(stage.get());
        const float scale = window->background()->scaleX();
        // The button's position is not the corner of its drawn area: it lies 20 scaled units left
        // of the window's right edge and 10 above its top, yet the bounds must stay inside. At 480
        // x 800 the scale is 460 / 564, so that is about 16.3 left and 8.2 above.
        EXPECT_FLOAT_EQ(window->closeButton()->x(), bg.right() - 20 * scale) << "placed by the window's rule";
        EXPECT_FLOAT_EQ(window->closeButton()->y(), bg.top() - 10 * scale);
        EXPECT_GE(close.left(), 0);
        EXPECT_LE(close.right(), float(w)) << "on screen";
        EXPECT_LE(close.right(), bg.right()) << "inside the window";
        EXPECT_GE(close.top(), bg.top());
        EXPECT_GT(close.right(), bg.right() - 20 * scale) << "in its top-right corner";
        EXPECT_LT(close.top(), bg.top() + 20 * scale);
    }
}

TEST_F(CrossPromotionTest, ManagedButtonsAppearWithTheFeedAndKeepTheirFirstActions) {
    auto early = runtime::make<engine::Sprite>();
    int shows = 0, hides = 0, laterShows = 0;
    EXPECT_TRUE(Managed::add(
        early, [&] { ++shows; }, [&] { ++hides; }));
    EXPECT_FALSE(early->visible());
    EXPECT_EQ(hides, 1);
    // A second registration of the same object is refused. Had its action replaced the first, the
    // count after the feed would be 100 instead of 1.
    EXPECT_FALSE(Managed::add(early, [&] { shows += 100; }));
    auto gift = dressup::GiftBox::get();
    EXPECT_FALSE(gift->visible());

    attachWith({});
    ASSERT_TRUE(until([&] { return filled(); }));
    EXPECT_TRUE(early->visible());
    EXPECT_EQ(shows, 1) << "the first registration's actions stay";
    EXPECT_TRUE(gift->visible());

    // Once the feed is in, a newly added button is shown and its action run during add() itself.
    auto late = runtime::make<engine::Sprite>();
    EXPECT_TRUE(Managed::add(late, [&] { ++laterShows; }));
    EXPECT_TRUE(late->visible());
    EXPECT_EQ(laterShows, 1);
}

TEST_F(CrossPromotionTest, MoreGamesOpensTheWindowWhosePressesNeverReachTheGame) {
    attachWith({});
    // The game: a display engine under the native layer, counting the touches it is given.
    int gameTouches = 0;
    auto root = runtime::make<engine::Quad>(480, 800, 0x808080);
    root->addEventListener(engine::TouchEvent::TOUCH, [&](runtime::Event& e) {
        auto* touch = dynamic_cast<engine::TouchEvent*>(&e);
        if (touch && touch->getTouch(nullptr, engine::TouchPhase::Began)) ++gameTouches;
    });
    engine::Engine game([root] { return Ref<engine::DisplayObject>(root); }, stage, {0, 0, 480, 800});
    game.start();
    tapAt(20, 20);
    ASSERT_EQ(gameTouches, 1) << "the game takes presses while no window is up";

    // This call has to come before until(), whose frames let the feed's answer in.
    dressup::AdManager::moregames();
    EXPECT_EQ(find("promotionWindow"), nullptr) << "ignored before the feed";
    ASSERT_TRUE(until([&] { return filled(); }));
    dressup::AdManager::moregames();
    ASSERT_NE(find("promotionWindow"), nullptr);
    EXPECT_EQ(stage->getChildAt(-1), pub::promotionWindow()) << "on top";
    EXPECT_TRUE(pub::promotionWindow()->dimmer()->isEffectivelyVisible());
    EXPECT_FLOAT_EQ(pub::promotionWindow()->dimmer()->width(), 960);

    tapAt(20, 20);  // on the dimmer
    tap("cell0");   // an entry: its click still arrives
    EXPECT_EQ(gameTouches, 1);
    EXPECT_EQ(opened.size(), 1u);
    tap("closeButton");
    EXPECT_EQ(find("promotionWindow"), nullptr);
    EXPECT_TRUE(console.has("removed, parent is stage? true"));
    // Closing takes the window off the stage but keeps the object: promotionWindow() still returns
    // it.
    EXPECT_FALSE(pub::promotionWindow()->dimmer()->visible());
    tapAt(20, 20);
    EXPECT_EQ(gameTouches, 2) << "blocking ends with the window";
}

TEST_F(CrossPromotionTest, WebLinksOpenInTheBrowserAndStoreIdsGoToTheStoreOnIosOnly) {
    feedserver::FeedAnswers a;
    a.promotionLinks = {"https://example.org/game", "id4242", "javascript:alert(1)",
                        "https://example.org/x\r\nLocation: https://evil.test/"};
    attachWith(a);
    ASSERT_TRUE(until([&] { return filled(); }));
    // The fixed draw of 0.9 starts at offset 0, so cell n shows link n and the taps by cell name
    // hit the intended links.
    pub::promotionWindow()->setDataProvider(
        {PromotionEntryNative::entries().begin(), PromotionEntryNative::entries().end()}, 0.9);
    stage->addChild(pub::promotionWindow());
    tap("cell0");
    tap("cell1");
    tap("cell2");
    tap("cell3");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/game"})
        << "a link of two lines never reaches the browser";
    EXPECT_TRUE(dressup::simulationRecord().storePages.empty()) << "no store page off iOS";

    // The platform changes under the window already on the stage. After resetForTests() the same
    // cells act differently without a new feed.
    runtime::capabilities().versionString = "IOS 1,0,0,0";
    dressup::SystemUtil::resetForTests();
    tap("cell1");
    tap("cell2");
    EXPECT_EQ(dressup::simulationRecord().storePages,
              (std::vector<std::string>{"id4242", "javascript:alert(1)"}))
        << "anything but a web address is a store id, never a browser address";
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(CrossPromotionTest, ASmallSheetIsCutAsFarAsItGoes) {
    feedserver::FeedAnswers a;
    a.promotionEntries = 6;
    a.sheetTiles = 2;  // a 512 x 256 sheet for six entries
    attachWith(a);
    ASSERT_TRUE(until([&] { return filled(); }));
    const auto& entries = PromotionEntryNative::entries();
    // The sheet holds tiles 0 and 1, so entry 1 is the last with a picture. Entry 5 still gets a
    // tile, but a white one.
    EXPECT_EQ(entries[1]->tile()->getPixel(128, 60), feedserver::tileColor(1));
    EXPECT_EQ(entries[5]->tile()->getPixel(128, 60), 0xFFFFFFu) << "outside the sheet: blank";
}

TEST_F(CrossPromotionTest, RefusedFeedsKeepThePromotionOff) {
    feedserver::FeedAnswers error;
    error.promotionErrorCode = 3;
    feedserver::FeedAnswers broken;
    // The code 0 can be made out here, but the cut-off JSON must be refused as a whole.
    broken.promotionFault.body = "{\"errorCode\":0,";
    feedserver::FeedAnswers noSheet;
    noSheet.sheetFault.httpStatus = 404;
    for (auto* answers : {&error, &broken, &noSheet}) {
        restart();
        attachWith(*answers);
        // There is no success to wait for, so the loaders and transfers are left to finish and 100
        // ms more of frames are run. Checking at once would pass even for a feed accepted later.
        drainQueues();
        wait(100);
        EXPECT_FALSE(filled());
        EXPECT_FALSE(dressup::GameInfo::cpEnabled);
        EXPECT_FALSE(Managed::defaultVisible());
    }
}

// Both feeds read their errorCode the same way: 0, 0.0 and "0" all mean success.
TEST_F(CrossPromotionTest, BothFeedsReadTheErrorCodeAlike) {
    // Zero and 3 are read with or without quotes. A number too large for an int, text that is no
    // number, null, a boolean and an array all give -1, so none of them passes for success.
    const struct {
        const char* code;
        int expected;
    } cases[] = {{"0", 0},        {"0.0", 0},    {"\"0\"", 0}, {"3", 3},     {"\"3\"", 3},
                 {"1.5e300", -1}, {"\"x\"", -1}, {"null", -1}, {"true", -1}, {"[0]", -1}};
    auto manager = dressup::AdManager::create("feed-test", "");
    for (const auto& c : cases) {
        const std::string body = std::string("{\"errorCode\":") + c.code + ",\"result\":\"sheet.png,a\"}";
        auto feed = runtime::make<dressup::CrossPromotionConfig>("feed");
        const int traced = console.count("[CrossPromotion]");
        feed->complete(std::vector<std::uint8_t>(body.begin(), body.end()));
        // Two more tagged console lines mean the feed was read. The count must match exactly, so
        // tracing another number of lines makes this time out after 5 s.
        ASSERT_TRUE(until([&] { return console.count("[CrossPromotion]") == traced + 2; })) << "read";
        EXPECT_EQ(feed->errorCode, c.expected) << "promotion feed, errorCode " << c.code;
        manager->applyConfig(nlohmann::json::parse(body));
        // The body holds no ad entry for this manager, so an accepted code 0 ends as 101. Mapping
        // it back lets both feeds be compared with the same expected value.
        const int adCode = manager->_errorCode == 101 ? 0 : manager->_errorCode;  // 101: no entry for us
        EXPECT_EQ(adCode, c.expected) << "ad feed, errorCode " << c.code;
        feed->dispose();
    }
}

TEST_F(CrossPromotionTest, TheLogoOpensThePortalWithEncodedTrackingValues) {
    // The space in this value is what puts the encoding to the test: it must come out as %20.
    runtime::capabilities().os = "Linux 6.1";
    auto logo = dressup::TolviLogoForMultiPerpose::create("pregame", "logo");
    EXPECT_FLOAT_EQ(logo->scaleX(), 0.5f);
    EXPECT_EQ(dressup::TolviLogoForMultiPerpose::portalAddress("pregame", "logo"),
              server->host() + "/?utm_source=Linux%206.1&utm_medium=pregame-logo&utm_campaign=218");
}

}  // namespace
}  // namespace pubtest
