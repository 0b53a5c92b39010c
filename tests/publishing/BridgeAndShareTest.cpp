// The script bridge's dispatch by name and the save and share service, with the simulated extensions.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include "PublishingFixture.h"

#include "runtime/Files.h"
#include "runtime/ImageCodec.h"
#include "runtime/PngText.h"
#include "system/Locale.h"

namespace pubtest {
namespace {

using dressup::ShareUtil;
using dressup::vaskapi;

// The picture has a single colour, so its first pixel is enough to tell which photo was saved or
// posted.
Ref<engine::BitmapData> photo(int w, int h, std::uint32_t argb) {
    return runtime::make<engine::BitmapData>(w, h, false, argb);
}

class BridgeTest : public PublishingTest {
protected:
    void SetUp() override {
        PublishingTest::SetUp();
        // The hooks write to the fixture's flag, which makes the effect of an assignment to joypad
        // visible to the tests.
        dressup::SDKAPI::enableJoypad = [this] { joypad = true; };
        dressup::SDKAPI::disableJoypad = [this] { joypad = false; };
        dressup::SDKAPI::setup();
    }
    bool joypad = false;
};

TEST_F(BridgeTest, MembershipReadingAndUnknownNames) {
    EXPECT_TRUE(vaskapi.has("showAD"));
    EXPECT_TRUE(vaskapi.has("set_joypad"));
    // An assignable property is registered only under its "set_" name. So "joypad" can be assigned
    // but neither called nor read, and assigning "nothing" throws because there is no
    // "set_nothing".
    EXPECT_FALSE(vaskapi.has("joypad"));
    EXPECT_THROW(vaskapi.call("joypad"), dressup::VaskApiError);
    EXPECT_THROW(vaskapi.assign("nothing", true), dressup::VaskApiError);

    int calls = 0;
    // Adding a name that exists replaces its method, so from here "showAD" runs this counter and
    // shows no ad.
    vaskapi.addMethod("showAD", [&](const dressup::ApiArgs&) -> std::any { return ++calls; });
    auto read = vaskapi.get("showAD");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(calls, 0) << "reading does not run it";
    // get hands back the callable itself; the count goes from 0 to 1 only when the test invokes
    // it.
    EXPECT_EQ(std::any_cast<int>((*read)({})), 1);
    EXPECT_FALSE(vaskapi.get("joypad").has_value());

    // A string as the second argument makes an alias. Its target is not checked on registration,
    // so has() is true for the alias while call() throws because "later" does not exist.
    vaskapi.addMethod("early", "later");
    EXPECT_TRUE(vaskapi.has("early"));
    EXPECT_THROW(vaskapi.call("early"), dressup::VaskApiError) << "an alias of nothing is empty";
}

TEST_F(BridgeTest, AssignmentsGoToTheirSetOperations) {
    vaskapi.assign("joypad", true);
    EXPECT_TRUE(joypad);
    vaskapi.assign("joypad", false);
    EXPECT_FALSE(joypad);
    // The setting only goes one way: false before any true leaves it off, but once true has been
    // assigned, a later false is ignored.
    vaskapi.assign("useVideoAD", false);
    EXPECT_FALSE(dressup::AdManager::_useVideo);
    vaskapi.assign("useVideoAD", true);
    vaskapi.assign("useVideoAD", false);
    EXPECT_TRUE(dressup::AdManager::_useVideo) << "there is no way back";
}

TEST_F(BridgeTest, ShowAdWithAnEmptyOrNoIdAsksForTheManagedIdsInterstitial) {
    attach();
    // Both the feed and a loaded interstitial are needed before the call, since the feed supplies
    // the managed id and an ad that is not ready could not be shown.
    ASSERT_TRUE(until([&] { return feedApplied() && runtime::extensions().adMob->isInterstitialReady(); }));
    vaskapi.call("showAD", {std::string()});
    wait(600);
    EXPECT_EQ(dressup::simulationRecord().interstitialsShown, 1);
    tap("adClose");
    // The shown ad is used up, so the next one has to load before the second call can raise the
    // total from 1 to 2.
    ASSERT_TRUE(until([] { return runtime::extensions().adMob->isInterstitialReady(); }));
    vaskapi.call("showAD");
    wait(600);
    EXPECT_EQ(dressup::simulationRecord().interstitialsShown, 2);
}

TEST_F(BridgeTest, ManageAndSdkManageRegisterOnceWithOneClickReaction) {
    attach();
    int promotions = 0;
    stage->addEventListener(dressup::AdManager::SHOW_CROSS_PROMOTION, [&](runtime::Event&) { ++promotions; });
    auto button = runtime::make<engine::Quad>(80, 40);
    button->setName("moreButton");
    frame->addChild(button);
    const Ref<engine::DisplayObject> object(button);
    // The first registration returns true. The two after it return false, through the other bridge
    // name and through the direct function alike, because all three work on the same object.
    EXPECT_TRUE(std::any_cast<bool>(vaskapi.call("manage", {object})));
    EXPECT_FALSE(std::any_cast<bool>(vaskapi.call("sdk_manage", {object, std::string("promotion")})));
    EXPECT_FALSE(dressup::sdk_manage(object));
    EXPECT_FALSE(button->visible()) << "hidden until the promotion list arrives";
    EXPECT_TRUE(console.has("sdk_manage(NativeStage.#0.moreButton,promotion)"));
    // The button becomes visible once the promotion list is there, and the tap needs it visible,
    // so both are asserted before it.
    ASSERT_TRUE(until([] { return dressup::publishing::promotionWindow() != nullptr; }));
    ASSERT_TRUE(button->visible());
    tap("moreButton");
    // Three registrations must leave one click listener: a second one would dispatch the event
    // twice and log the click twice.
    EXPECT_EQ(promotions, 1);
    EXPECT_EQ(console.count("managed obj(moreButton, clicked:type:promotion)"), 1);
}

TEST_F(BridgeTest, SaveToLocalSavesTheFramesScreenshot) {
    // The hook stands in for the real frame, with a size and colour that the decoded file can be
    // checked against.
    dressup::SDKAPI::screenshot = [] { return photo(54, 96, 0xFF2080C0); };
    EXPECT_TRUE(std::any_cast<bool>(vaskapi.call("saveToLocal")));
    const auto saved = runtime::Files::list(dir / "saved");
    // The size is asserted because the next lines index saved[0].
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].starts_with("dressup-") && saved[0].ends_with("-1.png")) << saved[0];
    const auto decoded = runtime::decodeImage(runtime::Files::read(dir / "saved" / saved[0]).bytes);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.image.width, 54);
    // The mask drops the alpha byte, so only the colour is compared.
    EXPECT_EQ(decoded.image.pixels[0] & 0xFFFFFF, 0x2080C0u);
}

// ---- sharing -----------------------------------------------------------------------------------------

class ShareTest : public PublishingTest {};

TEST_F(ShareTest, SavingNeedsAPictureAndAddsItToTheAlbumEachTime) {
    runtime::Album::setSupportedForTests(true);
    ShareUtil::initialize();
    // Without a picture the save returns false and stays silent, unlike a failed write, which
    // raises an alert.
    EXPECT_FALSE(ShareUtil::saveLocal());
    EXPECT_TRUE(dressup::simulationRecord().alerts.empty());
    ShareUtil::snap(photo(540, 960, 0xFF336699));
    EXPECT_TRUE(ShareUtil::saveLocal());
    // The same picture is saved again on purpose: the second save must get a new file name and an
    // alert of its own.
    EXPECT_TRUE(ShareUtil::saveLocal());
    EXPECT_EQ(runtime::Album::picturesAdded(), 2);
    EXPECT_EQ(dressup::simulationRecord().alerts.size(), 2u);
    EXPECT_EQ(runtime::Files::list(dir / "saved" / "album").size(), 2u) << "never overwritten";
    EXPECT_NE(find("alert"), nullptr);
    tap("button0");
    // After clear there is no picture, so saving is refused again just as before the first snap.
    ShareUtil::clear();
    EXPECT_FALSE(ShareUtil::saveLocal());
}

// A save that fails (here a disk that fills half way) leaves no cut picture and tells the player so, in the
// album and through the save dialog alike; a save killed half way leaves only a temporary, which the next
// save removes.
TEST_F(ShareTest, AFailedSaveLeavesNoCutPictureAndTheAlertSaysItFailed) {
    ShareUtil::initialize();
    ShareUtil::snap(photo(64, 64, 0xFF336699));
    const std::string failed = "提示|" + dressup::i18n(ShareUtil::SAVE_FAILED);
    // The two ways of saving use different folders, so the second pass does not count the album's
    // pictures.
    for (bool album : {true, false}) {
        SCOPED_TRACE(album ? "album" : "save dialog");
        runtime::Album::setSupportedForTests(album);
        const auto folder = album ? dir / "saved" / "album" : dir / "saved";
        // The first pass leaves its alerts in the record, and the check below wants exactly one.
        dressup::simulationRecord().alerts.clear();
        // The fault picks its writes by "dressup-" in the name. It is removed right after the
        // failed save, since the later saves in this pass must not meet it.
        const int fault = runtime::Files::addFault(
            {runtime::FileFault::Write, "dressup-", runtime::FileError::DiskFull, 100, -1});
        EXPECT_FALSE(ShareUtil::saveLocal());
        runtime::Files::removeFault(fault);
        EXPECT_EQ(dressup::simulationRecord().alerts, std::vector<std::string>{failed});
        for (const auto& name : runtime::Files::list(folder))
            EXPECT_FALSE(name.starts_with("dressup-")) << "left behind: " << name;

        // The forked child inherits the picture and the album setting, so it can save at once
        // without any setup.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            runtime::setConsoleEcho(false);
            // The hook is set in the child only, so the parent's next save runs normally. SIGKILL
            // cannot be caught, so no destructor or cleanup gets to remove the half-written file.
            runtime::Files::setWriteHook([](runtime::WriteStage stage, const std::filesystem::path&) {
                if (stage == runtime::WriteStage::HalfWritten) ::raise(SIGKILL);
            });
            ShareUtil::saveLocal();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // If the hook never fired, the child would reach _exit(0) and this would fail, so the test
        // cannot pass without a real kill.
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_TRUE(ShareUtil::saveLocal());
        std::vector<std::string> pictures;
        for (const auto& name : runtime::Files::list(folder))
            if (name.starts_with("dressup-")) pictures.push_back(name);
        // A temporary would also start with "dressup-", so exactly one match means the new picture
        // is there and the remains are gone.
        ASSERT_EQ(pictures.size(), 1u) << "the killed save's temporary is gone";
        EXPECT_TRUE(pictures[0].ends_with(".png"));
        EXPECT_TRUE(runtime::decodeImage(runtime::Files::read(folder / pictures[0]).bytes).ok());
    }
}

// The photo carries the game's name in the player's language, in the album and through the save dialog.
TEST_F(ShareTest, ThePhotoNamesTheGame) {
    // The first row names the languages and each later row holds one text in all of them,
    // separated by tabs. The Chinese text is the key that gets looked up.
    dressup::Locale::addTable("zh-cn\ten\n衣橱小镇\tWardrobe Town\n");
    dressup::Locale::useLanguage("en");
    ShareUtil::initialize();
    ShareUtil::snap(photo(40, 30, 0xFF336699));
    for (bool album : {true, false}) {
        SCOPED_TRACE(album ? "album" : "save dialog");
        runtime::Album::setSupportedForTests(album);
        const auto folder = album ? dir / "saved" / "album" : dir / "saved";
        ASSERT_TRUE(ShareUtil::saveLocal());
        std::vector<std::string> pictures;
        for (const auto& name : runtime::Files::list(folder))
            if (name.starts_with("dressup-")) pictures.push_back(name);
        // Each pass saves once into its own folder, so one file is expected both times.
        ASSERT_EQ(pictures.size(), 1u);
        const auto bytes = runtime::Files::read(folder / pictures[0]).bytes;
        EXPECT_TRUE(runtime::decodeImage(bytes).ok());
        EXPECT_EQ(runtime::readPngTexts(bytes),
                  (runtime::PngTexts{{"Title", "Wardrobe Town"}, {"Software", "Wardrobe Town"}}));
    }
    // The table and the language are process-wide and would otherwise translate texts in later
    // tests.
    dressup::Locale::resetForTests();
}

// The message's sentence is the player's language; the game's address after it stays as the setting has it.
TEST_F(ShareTest, TheShareMessageIsTranslatedAndKeepsItsAddress) {
    dressup::Locale::addTable("zh-cn\ten\n快来玩吧！\tCome and play!\n");
    dressup::Locale::useLanguage("en");
    ShareUtil::initialize();
    // The text before "http" is looked up on its own, and the address is joined to the translation
    // with one space, even where the setting has none. Without an address no space is added, and a
    // sentence missing from the table is posted unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"快来玩吧！http://127.0.0.1/", "Come and play! http://127.0.0.1/"},
        {"快来玩吧！https://127.0.0.1/x", "Come and play! https://127.0.0.1/x"},
        {"快来玩吧！", "Come and play!"},
        {"没有译文 http://127.0.0.1/", "没有译文 http://127.0.0.1/"},
    };
    for (const auto& [setting, posted] : cases) {
        runtime::Settings::put("share.facebook.message", setting);
        ShareUtil::snap(photo(10, 10, 0xFF336699));
        ShareUtil::share();
        // The first share has to log in before it posts, so the record is read only after this
        // wait.
        wait(400);
        ASSERT_FALSE(dressup::simulationRecord().posts.empty()) << setting;
        EXPECT_EQ(dressup::simulationRecord().posts.back().message, posted);
    }
    dressup::Locale::resetForTests();
}

TEST_F(ShareTest, TheShareCopyIsSixTenthsAndTheSavedPictureKeepsItsSize) {
    ShareUtil::initialize();
    ShareUtil::snap(photo(541, 961, 0xFF336699));
    ShareUtil::share();
    ASSERT_NE(ShareUtil::shareCopy(), nullptr);
    // 541 * 0.6 is 324.6 and 961 * 0.6 is 576.6; both are cut down, not rounded, giving 324 by
    // 576.
    EXPECT_EQ(ShareUtil::shareCopy()->width(), 324);
    EXPECT_EQ(ShareUtil::shareCopy()->height(), 576);
    // The copy is a separate bitmap, so a save after a share still writes the full-size photo.
    EXPECT_EQ(ShareUtil::picture()->width(), 541);
}

TEST_F(ShareTest, ChineseSharesRewriteTempPngEachTime) {
    // The language decides which service is used, so it is set before initialize.
    setLanguage("zh-CN");
    runtime::Settings::put("share.wechat.title", "换装");
    ShareUtil::initialize();
    ShareUtil::snap(photo(100, 100, 0xFFFF0000));
    ShareUtil::share();
    ShareUtil::snap(photo(100, 100, 0xFF00FF00));
    ShareUtil::share();
    const auto file = runtime::Files::readStorage("temp.png");
    ASSERT_TRUE(file.ok());
    const auto decoded = runtime::decodeImage(file.bytes);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded.image.width, 60);
    // The first photo was red and the second green, so green shows that the file holds the latest
    // share.
    EXPECT_EQ(decoded.image.pixels[0] & 0xFFFFFF, 0x00FF00u) << "the second share replaced the file";
    ASSERT_EQ(dressup::simulationRecord().chatImages.size(), 2u);
    EXPECT_EQ(dressup::simulationRecord().chatImages[1],
              runtime::Files::storagePath("temp.png")->string() + "|换装|1");
    // Chinese shares go out as chat images only; the Facebook record stays empty.
    EXPECT_TRUE(dressup::simulationRecord().posts.empty());
}

TEST_F(ShareTest, AShareWhileLoggedOutPostsOnceAfterLoginWithTheLatestPhoto) {
    runtime::Settings::put("share.facebook.message", "来玩吧 http://127.0.0.1/");
    ShareUtil::initialize();
    ShareUtil::snap(photo(100, 100, 0xFFFF0000));
    ShareUtil::share();
    // This wait is shorter than the simulated login, so the second share arrives while the first
    // is still pending.
    wait(50);
    ShareUtil::snap(photo(100, 100, 0xFF0000FF));
    ShareUtil::share();
    EXPECT_TRUE(dressup::simulationRecord().posts.empty()) << "nothing before the login";
    wait(400);
    // The two shares made before the login merge into one post. It reads the photo current at
    // login time, so blue is posted and the red one never is.
    ASSERT_EQ(dressup::simulationRecord().posts.size(), 1u);
    const auto& post = dressup::simulationRecord().posts[0];
    EXPECT_EQ(post.message, "来玩吧 http://127.0.0.1/");
    EXPECT_EQ(post.width, 60);
    EXPECT_EQ(post.firstPixel & 0xFFFFFF, 0x0000FFu) << "the latest photo";
    EXPECT_TRUE(console.has("[SocialShareAgent] Logged in to facebook!"));
    // No wait follows, because a share after the login posts within the call itself.
    ShareUtil::share();
    EXPECT_EQ(dressup::simulationRecord().posts.size(), 2u) << "logged in: posted at once";
}

TEST_F(ShareTest, WithoutTheExtensionsNothingIsSentAndTheSaveDialogServes) {
    runtime::Settings::clear();
    runtime::extensions() = runtime::ExtensionSet{};
    // With the settings cleared and the set emptied, this installs no sharing extension, as the
    // console line below confirms.
    dressup::installExtensions();
    ShareUtil::initialize();
    EXPECT_TRUE(console.has("[SocialShareAgent] Extension is not supported on this platform."));
    ShareUtil::snap(photo(50, 50, 0xFF123456));
    ShareUtil::share();
    // Sharing does nothing here, yet saving still succeeds, because the save dialog needs no
    // album; the file lands directly in "saved".
    EXPECT_TRUE(ShareUtil::saveLocal());
    EXPECT_TRUE(dressup::simulationRecord().posts.empty());
    EXPECT_EQ(runtime::Files::list(dir / "saved").size(), 1u);
}

}  // namespace
}  // namespace pubtest
