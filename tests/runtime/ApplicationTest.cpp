/*
 * Drives a headless application one frame at a time and checks what a frame does and in which
 * order. Tests inject events or push them to SDL, call step() to have them handled, and compare
 * what their handlers recorded. Frame and uncaught-error events are dispatched outside the
 * Application object, so those listeners are removed by hand before the locals they capture
 * disappear. The last tests check the native application object and the descriptor parser without
 * running frames.
 */
#include "runtime/Application.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "runtime/Clock.h"
#include "runtime/Files.h"
#include "runtime/Frame.h"
#include "runtime/KeyCodes.h"
#include "runtime/NativeApplication.h"
#include "runtime/Timers.h"
#include "runtime/UncaughtErrors.h"
#include "runtime/WorkerPool.h"
#include "support/TempDir.h"

using runtime::Application;
using runtime::InputEvent;
using Type = runtime::InputEvent::Type;

namespace {

// Builds an application without a window. The default size suits tests that don't look at pixels.
std::unique_ptr<Application> headless(int w = 64, int h = 48) {
    runtime::ApplicationOptions options;
    options.headless = true;
    options.width = w;
    options.height = h;
    return std::make_unique<Application>(options);
}

}  // namespace

TEST(Application, FrameRunsInputCompletionsTimersEnterFrameThenRenderers) {
    auto app = headless();
    // Each handler appends its word, so the finished string is the order of the phases.
    std::string order;
    app->setInputHandler([&](const InputEvent&) { order += "input "; });
    app->addRenderer([&](SDL_Renderer*) { order += "engine "; });
    app->addRenderer([&](SDL_Renderer*) { order += "native "; });
    auto frame = runtime::frameEvents().addEventListener(runtime::ENTER_FRAME,
                                                         [&](runtime::Event&) { order += "enterFrame "; });
    // The worker job and the timer are queued after the enterFrame listener was added, yet both
    // must run before it. The order comes from the frame and not from registration.
    runtime::workers().submit([] {}, [&] { order += "completion "; });
    runtime::setTimeout(0, [&] { order += "timer "; });
    app->injectPointer(Type::PointerDown, 1, 1, 0);
    app->step();
    // The listener writes to the local string, so it must not survive this test and be called by a
    // later one's frames.
    runtime::frameEvents().removeEventListener(frame);
    EXPECT_EQ(order, "input completion timer enterFrame engine native ");
}

// A stall's figures say which part of the frame held it: each phase's time goes to that phase (lower bounds
// only, so that a loaded machine cannot fail it).
TEST(Application, EachPhaseOfAFrameIsTimedOnItsOwn) {
    auto app = headless();
    const auto hold = [](int ms) { SDL_Delay(Uint32(ms)); };
    app->step();
    runtime::workers().submit([&] { hold(40); });  // the next headless frame waits for it
    runtime::setTimeout(0, [&] { hold(30); });
    auto frame =
        runtime::frameEvents().addEventListener(runtime::ENTER_FRAME, [&](runtime::Event&) { hold(20); });
    const auto renderer = app->addRenderer([&](SDL_Renderer*) { hold(10); });
    // The figures read below belong to this second frame; the first one ran before any of the
    // delays were set up.
    app->step();
    runtime::frameEvents().removeEventListener(frame);
    app->removeRenderer(renderer);
    const runtime::FramePhases& p = app->lastFramePhases();
    // The bound is below the job's 40 ms because the worker may start at submit, so part of that
    // time can pass before the frame begins to wait.
    EXPECT_GE(p.waitMs, 30);
    EXPECT_GE(p.timersMs, 30);
    EXPECT_GE(p.enterFrameMs, 20);
    EXPECT_GE(p.renderMs, 10);
}

TEST(Application, HeadlessDrawsIntoASurfaceOfTheScreenSize) {
    auto app = headless(30, 20);
    EXPECT_EQ(app->window(), nullptr);
    ASSERT_NE(app->surface(), nullptr);
    EXPECT_EQ(app->surface()->format->format, SDL_PIXELFORMAT_ARGB8888);
    // The background is given as red, green and blue without alpha; it reads back as opaque,
    // 0xFF102030.
    app->setBackground(0x102030);
    app->addRenderer([](SDL_Renderer* r) {
        SDL_SetRenderDrawColor(r, 255, 0, 0, 255);
        SDL_Rect rect{10, 5, 4, 4};
        SDL_RenderFillRect(r, &rect);
    });
    app->step();
    std::vector<std::uint32_t> pixels;
    ASSERT_TRUE(app->readFrame(pixels));
    // 30 x 20 pixels, stored row by row without padding.
    ASSERT_EQ(pixels.size(), 600u);
    EXPECT_EQ(pixels[0], 0xFF102030u);
    // Row 6, column 11 lies inside the filled rectangle, which covers columns 10 to 13 and rows 5
    // to 8.
    EXPECT_EQ(pixels[6 * 30 + 11], 0xFFFF0000u);
}

TEST(Application, InjectedPointersTakeTheSdlPathInOrder) {
    auto app = headless();
    std::vector<InputEvent> got;
    app->setInputHandler([&](const InputEvent& e) { got.push_back(e); });
    // Pointer 0 travels as the mouse, while other ids travel as fingers. This decides whether
    // fractions survive and how `mouse` is set.
    app->injectPointer(Type::PointerDown, 10, 20, 0);
    app->injectPointer(Type::PointerMove, 12.4f, 22.6f, 0);
    app->injectPointer(Type::PointerUp, 13, 23, 0);
    app->injectPointer(Type::PointerMove, 14, 24, 0);  // a hover
    app->injectPointer(Type::PointerDown, 30.5f, 40.25f, 2);
    app->injectPointer(Type::PointerDown, 31, 41, 3);
    app->injectPointer(Type::PointerUp, 31, 41, 2);
    app->step();
    // All seven events arrive in a single step and none are merged, not even the moves.
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got[0].type, Type::PointerDown);
    EXPECT_TRUE(got[0].mouse && got[0].primary);
    EXPECT_EQ(got[0].x, 10);
    EXPECT_EQ(got[1].x, 12);  // the mouse travels in whole pixels
    // 22.6 becomes 23 and 12.4 becomes 12, so positions are rounded to the nearest pixel, not cut
    // off.
    EXPECT_EQ(got[1].y, 23);
    EXPECT_TRUE(got[1].pressed);
    EXPECT_EQ(got[2].type, Type::PointerUp);
    EXPECT_FALSE(got[3].pressed);
    EXPECT_FALSE(got[4].mouse);
    EXPECT_EQ(got[4].pointerId, 2);
    // Finger positions keep their fractions. 30.5 and 40.25 can be held exactly in a float, so
    // plain equality works here.
    EXPECT_EQ(got[4].x, 30.5f);
    EXPECT_EQ(got[4].y, 40.25f);
    EXPECT_TRUE(got[4].primary);  // the first finger down
    EXPECT_EQ(got[5].pointerId, 3);
    EXPECT_FALSE(got[5].primary);
    // Finger 2 keeps its primary role until it lifts, although finger 3 went down after it.
    EXPECT_TRUE(got[6].primary);
}

TEST(Application, AnErrorInAnInputHandlerDoesNotStopTheFrame) {
    auto app = headless();
    int frames = 0;
    app->setInputHandler([](const InputEvent&) { throw std::runtime_error("bad handler"); });
    auto frame =
        runtime::frameEvents().addEventListener(runtime::ENTER_FRAME, [&](runtime::Event&) { ++frames; });
    std::string reported;
    auto errors =
        runtime::uncaughtErrorEvents().addEventListener(runtime::UNCAUGHT_ERROR, [&](runtime::Event& e) {
            reported =
                e.dataAs<runtime::UncaughtError>().source + ": " + e.dataAs<runtime::UncaughtError>().message;
            e.preventDefault();
        });
    app->injectPointer(Type::PointerDown, 1, 1, 0);
    app->step();
    runtime::frameEvents().removeEventListener(frame);
    runtime::uncaughtErrorEvents().removeEventListener(errors);
    EXPECT_EQ(reported, "input: bad handler");
    // The enterFrame phase comes after input, so one count proves that the frame went on past the
    // exception.
    EXPECT_EQ(frames, 1);
}

TEST(Application, BackKeyEndsTheRunUnlessItsDefaultIsPrevented) {
    auto app = headless();
    runtime::NativeApplication& native = app->nativeApplication();
    std::vector<int> codes;
    // The listener captures this flag by reference, so changing it further down alters the
    // behaviour of the same listener.
    bool prevent = true;
    native.addEventListener(runtime::KEY_DOWN, [&](runtime::Event& e) {
        codes.push_back(static_cast<runtime::KeyboardEvent&>(e).keyCode());
        if (prevent) e.preventDefault();
    });
    app->injectBack();
    app->step();
    // preventDefault() in the listener is what keeps the application running here.
    EXPECT_FALSE(app->quitRequested());
    // Escape stands for the back key on desktop.
    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    // Pushed straight to SDL, so the key goes through the translation that turns Escape into BACK.
    // injectKey keeps the code it is given.
    SDL_PushEvent(&escape);
    app->step();
    EXPECT_FALSE(app->quitRequested());
    EXPECT_EQ(codes, (std::vector<int>{runtime::Keyboard::BACK, runtime::Keyboard::BACK}));

    prevent = false;
    bool exiting = false;
    native.addEventListener(runtime::EXITING, [&](runtime::Event&) { exiting = true; });
    app->injectBack();
    app->step();
    // With the default left alone, one step both requests the quit, with exit code 0, and
    // dispatches EXITING.
    EXPECT_TRUE(app->quitRequested());
    EXPECT_EQ(app->exitCode(), 0);
    EXPECT_TRUE(exiting);
}

TEST(Application, InjectedKeysKeepTheirRuntimeCode) {
    auto app = headless();
    std::vector<std::pair<std::string, int>> keys;
    for (const char* type : {runtime::KEY_DOWN, runtime::KEY_UP})
        app->nativeApplication().addEventListener(type, [&](runtime::Event& e) {
            auto& k = static_cast<runtime::KeyboardEvent&>(e);
            // Packs both codes into one number for easy comparison: key 65 with character 97 gives
            // 65097, and Escape, 27 in both, gives 27027.
            keys.emplace_back(e.type(), k.keyCode() * 1000 + k.charCode());
        });
    app->injectKey(runtime::Keyboard::ESCAPE, true);  // a raw 27, not the back key
    app->injectKey(65, true);
    app->injectKey(65, false);
    app->step();
    using Keys = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(keys, (Keys{{"keyDown", 27027}, {"keyDown", 65097}, {"keyUp", 65097}}));
    // A raw Escape is an ordinary key and has no quitting default, even when nobody prevents it.
    EXPECT_FALSE(app->quitRequested());
}

TEST(Application, ActivationChangesAreDispatchedOncePerChange) {
    auto app = headless();
    std::string events;
    for (const char* type : {runtime::ACTIVATE, runtime::DEACTIVATE})
        app->nativeApplication().addEventListener(type, [&](runtime::Event& e) { events += e.type() + " "; });
    app->injectActive(true);  // at start: announced even though the application counts as active
    // Repeats the current state, so nothing is dispatched.
    app->injectActive(true);
    app->injectActive(false);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    // Losing the focus also means inactive. The application already is after injectActive(false),
    // so this adds no event.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    // SDL copies the event when it is pushed, so the same variable can be changed and used again.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    app->step();
    // Five signals yield three events: true, then false, then focus gained. The two repeats
    // between them are silent.
    EXPECT_EQ(events, "activate deactivate activate ");
    EXPECT_TRUE(app->nativeApplication().isActive());
}

TEST(Application, ExitEndsRunAfterTheCurrentFrame) {
    auto app = headless();
    // The 3 is the exit code that run() returns. It is unrelated to the frame count below, which
    // is the frame in which the 50 ms timer has fallen due.
    runtime::setTimeout(50, [&] { app->nativeApplication().exit(3); });
    EXPECT_EQ(app->run(), 3);
    // exit() called from a timer lets the frame finish, so the frame that made the call is counted
    // as well. The exact figure relies on headless time not following the machine's speed.
    EXPECT_EQ(app->frameCount(), 3u);
}

TEST(NativeApplication, IdleModeAcceptsOnlyItsTwoValues) {
    runtime::NativeApplication native;
    // Constructing the object is enough to make it the one that instance() returns.
    EXPECT_EQ(runtime::NativeApplication::instance(), &native);
    EXPECT_EQ(native.systemIdleMode(), "normal");
    native.setSystemIdleMode("keepAwake");
    EXPECT_EQ(native.systemIdleMode(), "keepAwake");
    // An unknown mode is ignored without an exception, and the previous value stays.
    native.setSystemIdleMode("sleepy");
    EXPECT_EQ(native.systemIdleMode(), "keepAwake");
}

TEST(ApplicationDescriptor, ReadsTheFieldsAndRefusesBrokenSizes) {
    std::string error;
    auto d = runtime::ApplicationDescriptor::parse(R"(<?xml version="1.0" encoding="utf-8"?>
<application xmlns="http://example.com/app/1.0">
  <id>com.tolvi.dressup</id><name>Dress Up</name><filename>dressup</filename>
  <versionNumber> 1.2.3 </versionNumber>
  <initialWindow><width>480</width><height>800</height></initialWindow>
</application>)",
                                                   error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->id, "com.tolvi.dressup");
    EXPECT_EQ(d->name, "Dress Up");
    // The spaces around the version in the document are trimmed.
    EXPECT_EQ(d->versionNumber, "1.2.3");
    EXPECT_EQ(d->contentWidth, 480);
    EXPECT_EQ(d->contentHeight, 800);

    // One bad size rejects the whole descriptor; the default width is not put in its place.
    EXPECT_FALSE(
        runtime::ApplicationDescriptor::parse("<application><initialWindow><width>-1</width>"
                                              "</initialWindow></application>",
                                              error));
    // Well-formed XML with another root element is refused, and so is the unclosed element on the
    // next line.
    EXPECT_FALSE(runtime::ApplicationDescriptor::parse("<other/>", error));
    EXPECT_FALSE(runtime::ApplicationDescriptor::parse("<application>", error));
}

TEST(ApplicationDescriptor, MissingFileGivesTheDefaults) {
    testsupport::TempDir dir;
    // The fresh folder holds no descriptor, so load() has nothing to read and must supply the
    // default size itself.
    runtime::Files::setAppDir(dir.path());
    runtime::ApplicationDescriptor d = runtime::ApplicationDescriptor::load();
    EXPECT_EQ(d.contentWidth, 480);
    EXPECT_EQ(d.contentHeight, 800);
}
