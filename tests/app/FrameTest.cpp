// The application frame on its own: attachment (engine, stage, page view, entry removal), the back key and
// its dialog, activation and the GPU context re-announcement, screenshots, the promotion address, the
// debug photo body.
#include "app/BootFixture.h"
#include "app/MainFrame.h"
#include "devaids/DebugPhoto.h"
#include "engine/Fonts.h"
#include "publishing/CrossPromotion.h"
#include "runtime/KeyCodes.h"
#include "runtime/NativeApplication.h"
#include "runtime/extensions/Extensions.h"

using apptest::BootFixture;
using apptest::ConsoleLines;
using dressup::MainFrame;

namespace {

class Frame : public MainFrame {
public:
    using MainFrame::getScreenBmpdata;
    // The qualified call goes straight to the base class and passes by MainFrame's own version, so
    // a test can take both kinds of picture from one frame.
    runtime::Ref<engine::BitmapData> nativeScreenshot() { return AppFrameBase::getScreenBmpdata(); }
};

class FrameTest : public BootFixture {
protected:
    // The base goes first because it makes the stage whose metrics are read here. No real entry
    // runs in these tests, so the screen is initialised by hand before a frame is attached.
    void SetUp() override {
        BootFixture::SetUp();
        dressup::Screen::initialize(native->metrics(), true, true);
        entry = runtime::make<engine::Sprite>();  // stands for the entry at the bottom of the stage
        native->addChild(entry);
    }
    void TearDown() override {
        // The test's own reference is given up first, so that it does not keep the frame alive
        // after the base has taken down the stage and the application.
        frame = nullptr;
        BootFixture::TearDown();
    }
    void attachFrame() {
        frame = runtime::make<Frame>();
        native->addChild(frame);
    }
    int contextAnnouncements = 0;
    // Needs an attached frame, since the listener sits on its engine. Announcements made before
    // this call are not counted.
    void countContexts() {
        frame->engine()->addEventListener("context3DCreate",
                                          [this](runtime::Event&) { ++contextAnnouncements; });
    }

    runtime::Ref<engine::Sprite> entry;
    runtime::Ref<Frame> frame;
};

TEST_F(FrameTest, AttachmentStartsTheEngineOnTheViewportAndRemovesTheEntryNextFrame) {
    // The module is loaded by hand, as the entry normally does it; the font checked further down
    // comes from it.
    bool moduleLoaded = false;
    dressup::ResManager::getResAsync("main.dmod", [&](runtime::Ref<dressup::Res>) { moduleLoaded = true; });
    ASSERT_GE(stepUntil([&] { return moduleLoaded; }), 0);
    ConsoleLines console;
    attachFrame();
    EXPECT_TRUE(console.has("[GA]: gameload"));
    engine::Engine* engine = frame->engine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(host->engine(), engine);
    EXPECT_TRUE(engine->isStarted());
    EXPECT_EQ(engine->antiAliasing(), 2);
    EXPECT_TRUE(engine->multitouchEnabled());
    // The engine draws into the borderless area of the screen, while its stage keeps the design
    // size. Positions inside the engine therefore do not depend on the number of screen pixels.
    const dressup::Rect port = *dressup::Screen::noBorderPort;
    EXPECT_FLOAT_EQ(engine->viewPort().width, float(port.width));
    EXPECT_FLOAT_EQ(engine->viewPort().x, float(port.x));
    EXPECT_FLOAT_EQ(engine->stage().stageWidth(), float(dressup::Screen::designW));
    EXPECT_FLOAT_EQ(engine->stage().stageHeight(), float(dressup::Screen::designH));
    ASSERT_NE(engine->root(), nullptr);
    EXPECT_EQ(dressup::GameInfo::joyPadEnabled, "0");
    // Attaching the frame also makes these file kinds known to the resource manager; the second
    // name shows that a path with a folder is accepted.
    EXPECT_NE(dressup::ResManager::getResourceType("a.jpeg"), nullptr);
    EXPECT_NE(dressup::ResManager::getResourceType("level/work.qdr"), nullptr);
    EXPECT_EQ(dressup::TTFFont::defaultFont.fileName, "fonts/test.ttc");  // the main module's font
    EXPECT_TRUE(engine::Fonts::isRegistered(dressup::TTFFont::defaultFont.fontName));

    // The entry is still on the stage right after the frame was added and goes with the next step,
    // so both moments are checked.
    EXPECT_EQ(entry->parent(), native.get());
    steps(1);
    EXPECT_EQ(entry->parent(), nullptr);
    EXPECT_EQ(dressup::AppFrameBase::instance(), frame.get());
}

TEST_F(FrameTest, StageAlignmentFollowsTheScaleMode) {
    struct Case {
        const char* mode;
        const char* align;
    };
    for (const Case c :
         {Case{"exactFit", "TL"}, Case{"noScale", "TL"}, Case{"showAll", "T"}, Case{"noBorder", "T"}}) {
        SCOPED_TRACE(c.mode);
        // Set before the frame is made, because attaching it is what carries the mode over to the
        // stage.
        dressup::GameInfo::scaleMode = c.mode;
        attachFrame();
        EXPECT_EQ(native->scaleMode(), c.mode);
        EXPECT_EQ(native->align(), c.align);
        // The frame leaves the stage before the next turn attaches another.
        frame->removeFromParent();
    }
}

// Records the question and keeps its callback instead of showing anything. A test answers by
// calling `answer` with the index of a button, whenever it likes, so it can also look at the time
// in which the question is open.
class ScriptedAlert : public runtime::NativeUtilityExtension {
public:
    bool isSupported() const override { return true; }
    void alert(const std::string& t, const std::string& m, const std::vector<std::string>& b,
               std::function<void(int)> a) override {
        title = t, message = m, buttons = b, answer = std::move(a);
        ++asked;
    }
    bool openStorePage(const std::string&) override { return false; }
    std::string title, message;
    std::vector<std::string> buttons;
    std::function<void(int)> answer;
    int asked = 0;
};

TEST_F(FrameTest, BackKeyAsksBeforeQuittingAndOnlyTheFirstButtonQuits) {
    attachFrame();
    auto alert = runtime::make<ScriptedAlert>();
    runtime::extensions().nativeUtility = alert;  // after the frame installed the desktop ones
    auto& application = app->nativeApplication();
    // Set by hand so that the two outcomes differ visibly: declining leaves the mode as it is,
    // quitting puts it back to "normal".
    application.setSystemIdleMode("keepAwake");

    runtime::KeyboardEvent back("keyDown", runtime::Keyboard::BACK, 0);
    EXPECT_FALSE(application.dispatchKey(back));  // the system's default (closing) is cancelled
    EXPECT_EQ(alert->title, "退出游戏");
    EXPECT_EQ(alert->message, "确认要退出游戏么？");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"确定", "取消"}));
    // Presses while the question is open ask nothing more, and the system still does not close.
    for (int i = 0; i < 3; ++i) {
        runtime::KeyboardEvent more("keyDown", runtime::Keyboard::BACK, 0);
        EXPECT_FALSE(application.dispatchKey(more));
    }
    EXPECT_EQ(alert->asked, 1);
    // Index 1 is the second button, which declines. It also closes the question, so a later press
    // may ask again.
    alert->answer(1);
    steps(2);
    EXPECT_FALSE(application.exitRequested());
    EXPECT_FALSE(app->quitRequested());
    EXPECT_EQ(application.systemIdleMode(), "keepAwake");

    // A new event is used, since the earlier ones have already been cancelled.
    runtime::KeyboardEvent again("keyDown", runtime::Keyboard::BACK, 0);
    application.dispatchKey(again);
    EXPECT_EQ(alert->asked, 2) << "answered questions are asked again";
    // Index 0 confirms, and the exit is requested within the callback, with no further frame
    // needed.
    alert->answer(0);
    EXPECT_TRUE(application.exitRequested());
    EXPECT_EQ(application.exitCode(), 0);
    EXPECT_EQ(application.systemIdleMode(), "normal");
}

TEST_F(FrameTest, BackKeyWithoutAnAlertIsSwallowed) {
    attachFrame();
    // An extension is present but reports no support, so the frame has no way to ask; it then
    // cancels the key without quitting.
    ASSERT_NE(runtime::extensions().nativeUtility, nullptr);
    EXPECT_FALSE(runtime::extensions().nativeUtility->isSupported()) << "the desktop default";
    runtime::KeyboardEvent back("keyDown", runtime::Keyboard::BACK, 0);
    EXPECT_FALSE(app->nativeApplication().dispatchKey(back));
    EXPECT_FALSE(app->nativeApplication().exitRequested());
    // Any other key has to pass through; without this check, a handler that cancelled everything
    // would pass the test too.
    runtime::KeyboardEvent other("keyDown", 65, 'a');
    EXPECT_TRUE(app->nativeApplication().dispatchKey(other));
}

TEST_F(FrameTest, ActivateWithoutDeactivateStillReannouncesTheContext) {
    attachFrame();
    countContexts();
    app->nativeApplication().dispatchEventWith("activate");  // as at start: no deactivation before it
    // A number other than 0 means that a delayed announcement is pending.
    ASSERT_NE(frame->context3DCreateTid(), 0u);
    EXPECT_TRUE(frame->engine()->isStarted());
    EXPECT_EQ(app->nativeApplication().systemIdleMode(), "keepAwake");
    const double start = runtime::getTimer();
    ASSERT_GE(stepUntil([&] { return contextAnnouncements > 0; }), 0);
    // The announcement is due 600 ms after the activation, which is 36 frames at 60 per second.
    // The tiny allowance covers rounding in the summed frame times, and the upper bound leaves two
    // frames of delay.
    EXPECT_GE(runtime::getTimer() - start, 600 - 1e-6);
    EXPECT_LT(runtime::getTimer() - start, 600 + 2 * runtime::Application::FRAME_MS);
}

// The window's first focus reaches the application before the boot makes the frame, and the application
// reports only changes: the frame must act on the state it finds.
TEST_F(FrameTest, AFrameStartingInTheForegroundKeepsAwakeAndReannouncesTheContext) {
    ConsoleLines console;
    // Made active before the frame exists, so the frame cannot hear the change and has to read the
    // state when it is attached.
    app->nativeApplication().setActive(true);
    attachFrame();
    countContexts();
    EXPECT_EQ(app->nativeApplication().systemIdleMode(), "keepAwake");
    EXPECT_TRUE(console.has("gain "));
    app->nativeApplication().setActive(true);  // a repeated focus announces nothing
    EXPECT_EQ(console.count("gain "), 1);
    // 40 frames are about 667 ms, just past the 600 ms delay.
    steps(40);
    EXPECT_EQ(contextAnnouncements, 1);
}

TEST_F(FrameTest, AFrameStartingInTheBackgroundWaitsForTheActivation) {
    ConsoleLines console;
    app->nativeApplication().setActive(false);
    attachFrame();
    countContexts();
    EXPECT_EQ(app->nativeApplication().systemIdleMode(), "normal");
    EXPECT_TRUE(frame->engine()->isRenderingSuspended());
    EXPECT_TRUE(console.has("lost normal"));
    // Nothing is scheduled in the background; the delay starts with the activation below.
    EXPECT_EQ(frame->context3DCreateTid(), 0u);
    app->nativeApplication().setActive(true);
    EXPECT_EQ(app->nativeApplication().systemIdleMode(), "keepAwake");
    EXPECT_FALSE(frame->engine()->isRenderingSuspended());
    steps(40);
    EXPECT_EQ(contextAnnouncements, 1);
}

TEST_F(FrameTest, EngineContextBeforeActivationLeavesTheSyntheticOne) {
    attachFrame();
    countContexts();
    // The deactivation starts listening for a context from the engine. One that comes before the
    // activation uses up that listener, so it cannot cancel the announcement scheduled afterwards.
    app->nativeApplication().dispatchEventWith("deactivate");
    frame->engine()->dispatchEventWith(
        "context3DCreate");  // heard by the deactivation's listener, which goes
    app->nativeApplication().dispatchEventWith("activate");
    ASSERT_NE(frame->context3DCreateTid(), 0u);
    steps(40);
    // One is the event sent by the test, the other the delayed one.
    EXPECT_EQ(contextAnnouncements, 2);
}

TEST_F(FrameTest, EngineContextAfterActivationCancelsTheSyntheticOne) {
    ConsoleLines console;
    attachFrame();
    countContexts();
    app->nativeApplication().dispatchEventWith("deactivate");
    EXPECT_TRUE(frame->engine()->isRenderingSuspended());
    EXPECT_EQ(app->nativeApplication().systemIdleMode(), "normal");
    EXPECT_TRUE(console.has("lost normal"));
    app->nativeApplication().dispatchEventWith("activate");
    EXPECT_TRUE(console.has("gain "));
    // The engine's context comes well inside the 600 ms delay, while the delayed announcement can
    // still be cancelled.
    steps(12);  // 200 ms: the engine brings its own context back
    frame->engine()->dispatchEventWith("context3DCreate");
    EXPECT_EQ(frame->context3DCreateTid(), 0u);
    // A full second runs past the time at which the cancelled announcement would have come, so the
    // count of 1 is the engine's own.
    steps(60);
    EXPECT_EQ(contextAnnouncements, 1);
}

TEST_F(FrameTest, ScreenshotsOfTheEngineLayerAndOfTheNativeLayer) {
    // The same point in the middle of the screen is read from both pictures: green in the native
    // one, another colour in the engine's.
    auto cover = runtime::make<engine::Quad>(540, 960, 0x00FF00);  // a native element over everything
    native->addChild(cover);
    attachFrame();
    // The engine gets two frames to draw before its picture is taken.
    steps(2);
    auto engineShot = dressup::AppFrameBase::screenshot();
    ASSERT_NE(engineShot, nullptr);
    EXPECT_EQ(engineShot->width(), native->fullScreenWidth());
    EXPECT_EQ(engineShot->height(), native->fullScreenHeight());
    EXPECT_FALSE(engineShot->transparent());
    EXPECT_NE(engineShot->getPixel(270, 480), 0x00FF00u) << "the native layer is not in the engine picture";

    auto nativeShot = frame->nativeScreenshot();
    EXPECT_EQ(nativeShot->width(), dressup::Screen::STAGE_WIDTH);
    EXPECT_EQ(nativeShot->getPixel(270, 480), 0x00FF00u);
}

TEST_F(FrameTest, CrossPromotionAddressByLanguageWithEncodedValues) {
    runtime::Settings::put("promotion.host.cn", "http://cn.example");
    runtime::Settings::put("promotion.host.intl", "http://intl.example");
    dressup::GameInfo::pubChannel = "store one";
    runtime::capabilities().os = "Linux 6.1";
    runtime::capabilities().language = "en-US";
    // Reset after each change of the capabilities, so that the address is built from the new
    // system name and language and not from values read earlier.
    dressup::SystemUtil::resetForTests();
    const std::string id = dressup::GameInfo::managedID();
    // The language chooses the host, and spaces in the values are written as %20, both in the
    // system's name and in the channel.
    EXPECT_EQ(dressup::CPConfigNative::requestAddress(),
              "http://intl.example/ad/get-ad.php?i=" + id + "&o=Linux%206.1&l=en-US&v=0.0.0&c=store%20one");
    runtime::capabilities().language = "zh-CN";
    dressup::SystemUtil::resetForTests();
    const std::string url = dressup::CPConfigNative::requestAddress();
    EXPECT_EQ(url.rfind("http://cn.example/ad/get-ad.php?i=" + dressup::GameInfo::managedID() + "&", 0), 0u)
        << url;
    EXPECT_NE(url.find("&l=zh-CN&"), std::string::npos) << "the language as reported, not lower-cased";
}

TEST_F(FrameTest, DebugPhotoBodyIsTheIdWithItsLengthThenThePng) {
    const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2};
    const auto body = dressup::debugPhotoBody("com.example.换装", png);
    // The two Chinese characters take three bytes each in UTF-8, so the id has 12 + 6 = 18 bytes
    // and the whole body 2 + 18 + 10 = 30.
    const std::string id = "com.example.换装";
    ASSERT_EQ(body.size(), 2 + id.size() + png.size());
    // The length is stored in two bytes, the high one first: here 0 and 18.
    EXPECT_EQ((body[0] << 8) | body[1], int(id.size()));  // bytes of UTF-8, not characters
    EXPECT_EQ(std::string(body.begin() + 2, body.begin() + 2 + std::ptrdiff_t(id.size())), id);
    EXPECT_TRUE(std::equal(png.begin(), png.end(), body.end() - std::ptrdiff_t(png.size())));

    attachFrame();
    steps(1);
    auto shot = frame->getScreenBmpdata()->encodePng();
    const auto real = dressup::debugPhotoBody(dressup::GameInfo::app_id, shot);
    // With a real screenshot the picture starts right after the length and the id, at offset 2
    // plus the id's size in bytes.
    EXPECT_EQ(real[2 + dressup::GameInfo::app_id.size()], 0x89);
}

}  // namespace
