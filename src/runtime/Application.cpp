/*
 * Runs the frame loop on SDL, drawing into a window or a headless software surface. Each step sets
 * the clock, polls events, delivers finished background work, runs timers, dispatches ENTER_FRAME
 * and paints. Injected input goes through the same SDL queue as device input, so handleEvent turns
 * both into InputEvent values before they reach the input handler. Headless time follows the frame
 * count, or the real clock while device timing is on.
 */
#include "runtime/Application.h"

#include <SDL.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

#include "runtime/Clock.h"
#include "runtime/Console.h"
#include "runtime/Frame.h"
#include "runtime/KeyCodes.h"
#include "runtime/NativeApplication.h"
#include "runtime/Socket.h"
#include "runtime/Timers.h"
#include "runtime/URLLoader.h"
#include "runtime/UncaughtErrors.h"
#include "runtime/WorkerPool.h"

namespace runtime {

namespace {

// Set as the constructor's last step, so a half-built application is not visible here; a
// destructor clears it only if it still points to that object.
Application* current = nullptr;

// Touch id of the fingers the headless runner injects; their coordinates are window pixels, not 0..1.
constexpr SDL_TouchID INJECTED_TOUCH = -0x5D5;

// SDL keeps one error text per thread, so call this before another SDL call can replace it.
std::string sdlError(const char* what) {
    return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

Application::Application(const ApplicationOptions& options) : options_(options) {
    width_ = options.width;
    height_ = options.height;
    if (width_ <= 0 || height_ <= 0) throw std::runtime_error("RUNTIME: screen size must be positive");
#ifdef __GLIBC__
    // Workers decode pictures that the UI thread frees later; with an allocator pool per thread those freed
    // blocks stay scattered over the workers' pools and the process grows with every level visited.
    mallopt(M_ARENA_MAX, 1);
#endif

    // Touches and mouse each take their own path; SDL must not imitate one with the other.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");

    // Remembered so that the matching quit calls release exactly what was started here. Headless
    // runs need the event queue but no video.
    sdlSubsystems_ = options.headless ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (SDL_InitSubSystem(sdlSubsystems_) != 0) throw std::runtime_error(sdlError("RUNTIME: SDL_Init"));

    if (options.headless) {
        // The surface has room for every size the screen may be resized to; the screen is its top-left part.
        const int side = std::max(width_, height_);
        // Starting from the longer side leaves room to swap width and height: a 480x800 screen
        // gets a surface of at least 800x800.
        roomWidth_ = std::max(side, options.maxWidth);
        roomHeight_ = std::max(side, options.maxHeight);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, roomWidth_, roomHeight_, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
    } else {
        const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width_, height_, flags);
        if (window_) {
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!renderer_) {
                console(sdlError("RUNTIME: no accelerated renderer, using the software one"));
                renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            }
        }
    }
    if (!renderer_) {
        // The message is built first because the clean-up calls may change SDL's error text. A
        // constructor that throws does not get its destructor run, so everything created so far is
        // released here.
        std::string error = sdlError(options.headless ? "RUNTIME: headless renderer" : "RUNTIME: window");
        if (window_) SDL_DestroyWindow(window_);
        if (surface_) SDL_FreeSurface(surface_);
        SDL_QuitSubSystem(sdlSubsystems_);
        throw std::runtime_error(error);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // The drawable can differ from the size asked for, so the measured pixels replace it.
    if (window_) measureWindow(width_, height_);

    // A type of its own keeps injected keys apart from SDL's events; they carry the game's key
    // code directly.
    injectEventType_ = SDL_RegisterEvents(1);
    clock::useVirtualTime(options.headless);
    native_ = make<NativeApplication>();
    // An exit request only sets the flag through quit(), so the current step still finishes before
    // run() returns.
    native_->setExitHandler([this](int code) { quit(code); });
    current = this;
}

Application::~Application() {
    if (current == this) current = nullptr;
    // The handler captures this, so it must not stay behind if something else keeps native_ alive.
    native_->setExitHandler(nullptr);
    timers::clearAll();
    // Painters go before the renderer, so that textures their captures may own are released while
    // the renderer still exists.
    renderers_.clear();
    inputHandler_ = nullptr;
    SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    // The software renderer draws into this surface, so the surface is freed after it.
    if (surface_) SDL_FreeSurface(surface_);
    SDL_QuitSubSystem(sdlSubsystems_);
}

Application* Application::instance() {
    return current;
}

void Application::step() {
    FramePhases phases;
    double mark = realClock_.milliseconds();
    // Returns the time since the previous lap and restarts the measurement, so consecutive phases
    // leave no gap between them.
    const auto lap = [&] {
        const double now = realClock_.milliseconds(), ms = now - mark;
        mark = now;
        return ms;
    };
    advanceFrame();
    // Counted before the clock is derived from it: with a base of 0 at frame 0, the first headless
    // step reads about 16.7 ms and the third 50 ms.
    ++frames_;
    if (headless() && deviceTiming_) {
        // mark still holds the start of this step, so the frame works with one time. A base of
        // 5000 and 40 ms since the switch give 5040.
        clock::setVirtualTime(virtualBaseMs_ + (mark - deviceTimingSince_));
    } else if (headless()) {
        // Counted from the frames rather than added up, so that 60 frames are exactly one second.
        clock::setVirtualTime(virtualBaseMs_ +
                              static_cast<double>(frames_ - virtualBaseFrame_) * 1000.0 / 60.0);
        // The jobs of earlier frames finish before this frame looks at its completions.
        waitForWorkers();
        // A transfer ends by its time-out at the latest; the margin covers the network thread's own pace.
        if (options_.networkHoldsTime) waitForNetwork(double(networkLimits().totalTimeoutMs) + 1000);
    }
    phases.waitMs = lap();
    // Input and completions come before timers and ENTER_FRAME, so the frame's logic already sees
    // them and render() shows their effect in the same frame.
    pollEvents();
    drainCompletions();
    guarded("socket", [] { Socket::pollAll(); });
    phases.inputMs = lap();
    timers::runDue(getTimer());
    phases.timersMs = lap();
    guarded("enterFrame", [] { frameEvents().dispatchEventWith(ENTER_FRAME); });
    phases.enterFrameMs = lap();
    render();
    phases.renderMs = lap();
    // Without worker threads, the jobs queued so far run now, after the frame is drawn.
    runWorkerSlice(8);
    phases.sliceMs = lap();
    // Published once every phase is measured, so code asking during a frame gets the figures of
    // the last whole one.
    phases_ = phases;

    // Headless steps without device timing return at once, so a script can drive them as fast as
    // they compute.
    if ((!headless() || deviceTiming_) && !pacedByHost_) pace();
}

void Application::setDeviceTiming(bool on) {
    // Setting the same mode again must not move the bases below.
    if (!headless() || on == deviceTiming_) return;
    deviceTiming_ = on;
    deviceTimingSince_ = realClock_.milliseconds();
    nextFrameDue_ = 0;
    // The current reading becomes the base for either mode, so time goes on without a jump.
    // Switching back to frame counting at 1500 ms makes the next frame read about 1517 ms.
    virtualBaseMs_ = getTimer();
    virtualBaseFrame_ = frames_;
}

// A window's drawable can have more pixels than its size (a high-density screen, a browser's device pixel
// ratio): the game draws at the drawable's pixels and pointer positions are scaled to them.
void Application::measureWindow(int& width, int& height) {
    int windowW = 0, windowH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(window_, &windowW, &windowH);
    if (SDL_GetRendererOutputSize(renderer_, &pixelsW, &pixelsH) != 0 || pixelsW <= 0 || pixelsH <= 0) {
        pixelsW = windowW;
        pixelsH = windowH;
    }
    // Without a usable size the caller's values and the present scale stay as they are.
    if (pixelsW <= 0 || pixelsH <= 0) return;
    width = pixelsW;
    height = pixelsH;
    // The width's ratio serves both axes: 800 pixels across a 400-unit window give 2, so a click
    // at x 150 lands on pixel 300.
    pointerScale_ = windowW > 0 ? static_cast<float>(pixelsW) / static_cast<float>(windowW) : 1.0f;
}

void Application::pace() {
    // Vsync usually paces a window; this keeps 60 frames per second without it (or on faster screens).
    double now = realClock_.milliseconds();
    // A schedule more than three frames behind, as after a stall, restarts from now instead of
    // rushing through the missed frames. A smaller lag is made up by shorter waits.
    if (nextFrameDue_ == 0 || now - nextFrameDue_ > 3 * FRAME_MS) nextFrameDue_ = now;
    nextFrameDue_ += FRAME_MS;
    // The cast drops the fraction of a millisecond. Because the due time advances by a fixed step
    // and not from the moment of waking, that loss does not add up.
    if (nextFrameDue_ > now) SDL_Delay(static_cast<Uint32>(nextFrameDue_ - now));
}

int Application::run() {
    // A headless run without a script still shows its frames at the real rate instead of spinning.
    while (!quit_) {
        step();
        // With device timing step() has already paced the frame, and a second call would move the
        // due time on twice.
        if (headless() && !deviceTiming_) pace();
    }
    return exitCode_;
}

void Application::quit(int code) {
    quit_ = true;
    exitCode_ = code;
}

Application::RendererId Application::addRenderer(std::function<void(SDL_Renderer*)> paint) {
    // Ids only count up, so an old id cannot remove a later painter. Painters run in the order
    // they were added, later ones drawing over earlier ones.
    RendererId id = nextRendererId_++;
    renderers_.push_back({id, std::move(paint)});
    return id;
}

void Application::removeRenderer(RendererId id) {
    std::erase_if(renderers_, [id](const Renderer& r) { return r.id == id; });
}

void Application::setInputHandler(std::function<void(const InputEvent&)> handler) {
    inputHandler_ = std::move(handler);
}

void Application::setTitle(const std::string& title) {
    options_.title = title;
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

void Application::render() {
    // A null target means the screen; a painter may have left a texture bound in the previous
    // frame.
    SDL_SetRenderTarget(renderer_, nullptr);
    Uint32 bg = options_.background;
    // Red, green and blue sit in the low 24 bits: 0x336699 gives 0x33, 0x66 and 0x99. Any higher
    // bits are ignored and the fill is opaque.
    SDL_SetRenderDrawColor(renderer_, (bg >> 16) & 0xFF, (bg >> 8) & 0xFF, bg & 0xFF, 0xFF);
    if (surface_) {
        // Only the screen's part of the headless surface is ever read.
        const SDL_Rect screen{0, 0, width_, height_};
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer_, &screen);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    } else {
        SDL_RenderClear(renderer_);
    }
    // A painter may remove renderers while it runs; the copy keeps this frame's list intact.
    std::vector<Renderer> painters = renderers_;
    // Because of the copy, a painter removed by an earlier one still runs this once, so what it
    // uses must last until the frame ends.
    for (auto& r : painters) guarded("render", [&] { r.paint(renderer_); });
    if (!captures_.empty()) {
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * height_);
        const SDL_Rect screen{0, 0, width_, height_};
        // Must come before SDL_RenderPresent, after which the back buffer's content is undefined.
        // A row is width_ * 4 bytes, as ARGB8888 takes four bytes a pixel.
        if (SDL_RenderReadPixels(renderer_, &screen, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width_ * 4) !=
            0) {
            console(sdlError("RUNTIME: reading the frame back failed"));
            // Captures are still called after a failed read; the empty vector is how they can
            // tell.
            pixels.clear();
        }
        // Moved out first, so a capture that requests another one is served in the next frame
        // instead of changing the list being walked.
        auto captures = std::move(captures_);
        captures_.clear();
        for (auto& capture : captures) guarded("capture", [&] { capture(pixels, width_, height_); });
    }
    SDL_RenderPresent(renderer_);
}

bool Application::readFrame(std::vector<std::uint32_t>& pixels) const {
    // Only a headless run has a surface; with a window the caller's pixels are left untouched.
    if (!surface_) return false;
    pixels.resize(static_cast<std::size_t>(width_) * height_);
    SDL_LockSurface(surface_);
    for (int y = 0; y < height_; ++y) {
        // Rows are copied one by one because the pitch spans the whole surface, not just the
        // screen. A 480-wide screen in an 800-wide surface takes 1920 bytes from rows of at least
        // 3200.
        const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) +
                          static_cast<std::size_t>(y) * surface_->pitch;
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width_, row,
                    static_cast<std::size_t>(width_) * 4);
    }
    SDL_UnlockSurface(surface_);
    return true;
}

void Application::captureNextFrame(std::function<void(const std::vector<std::uint32_t>&, int, int)> capture) {
    captures_.push_back(std::move(capture));
}

void Application::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

void Application::handleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            guarded("exit", [&] { native_->exit(0); });
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                guarded("activate", [&] { native_->setActive(true); });
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                guarded("deactivate", [&] { native_->setActive(false); });
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                int width = e.window.data1, height = e.window.data2;
                // The event counts in window units, so a window is measured again in pixels; a
                // headless size is used as it comes.
                if (window_) measureWindow(width, height);
                resized(width, height);
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            guarded("activate", [&] { native_->setActive(true); });
            break;
        // Both events arrive on one trip to the background, so setActive(false) can run twice in a
        // row.
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND:
            guarded("deactivate", [&] { native_->setActive(false); });
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: {
            // A device reset loses the textures themselves, a targets reset only what was drawn
            // into render targets. The flag tells listeners which one to repair.
            bool device = e.type == SDL_RENDER_DEVICE_RESET;
            guarded("renderReset", [&] { frameEvents().dispatchEventWith(RENDER_RESET, false, device); });
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Backs up the hints set in the constructor: a mouse event made from a touch would
            // repeat what its finger event already delivers.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            InputEvent in;
            in.type =
                e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown : InputEvent::Type::PointerUp;
            in.x = static_cast<float>(e.button.x) * pointerScale_;
            in.y = static_cast<float>(e.button.y) * pointerScale_;
            deliverInput(in);
            break;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            InputEvent in;
            in.type = InputEvent::Type::PointerMove;
            in.x = static_cast<float>(e.motion.x) * pointerScale_;
            in.y = static_cast<float>(e.motion.y) * pointerScale_;
            in.pressed = (e.motion.state & SDL_BUTTON_LMASK) != 0;
            deliverInput(in);
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            bool injected = e.tfinger.touchId == INJECTED_TOUCH;
            InputEvent in;
            in.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                      : e.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                               : InputEvent::Type::PointerMove;
            in.mouse = false;
            in.pressed = true;
            // On an 800-pixel-wide screen a real finger at 0.25 lands at 200, while an injected x
            // of 200 stays 200.
            in.x = injected ? e.tfinger.x : e.tfinger.x * static_cast<float>(width_);
            in.y = injected ? e.tfinger.y : e.tfinger.y * static_cast<float>(height_);
            std::int64_t finger = e.tfinger.fingerId;
            // SDL's finger ids are 64-bit and may not fit pointerId, so each real finger gets a
            // small number while it is down. emplace keeps an existing entry, so moves and the
            // release find the number given at the press.
            if (!injected) finger = fingerIds_.emplace(finger, nextFingerId_).first->second;
            // Equal only when the number was handed out just now, since earlier fingers hold
            // smaller ones.
            if (!injected && finger == nextFingerId_) ++nextFingerId_;
            in.pointerId = static_cast<int>(finger);
            // The first finger down becomes primary until it lifts. If a second one stays down
            // after that, it does not take over; the next finger to go down does.
            if (in.type == InputEvent::Type::PointerDown && primaryFinger_ < 0) primaryFinger_ = in.pointerId;
            in.primary = primaryFinger_ == in.pointerId;
            // Cleared only after in.primary is set, so the primary finger's own release still
            // counts as primary. Dropping the map entry lets SDL reuse the id for a new touch.
            if (in.type == InputEvent::Type::PointerUp) {
                if (primaryFinger_ == in.pointerId) primaryFinger_ = -1;
                if (!injected) fingerIds_.erase(e.tfinger.fingerId);
            }
            deliverInput(in);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            InputEvent in;
            in.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            in.keyCode = keyCodeFromSdl(e.key.keysym.sym, true);
            // Zero means the key has no code here; neither native_ nor the input handler hears of
            // it.
            if (in.keyCode == 0) break;
            Uint16 mod = e.key.keysym.mod;
            in.modifiers = {(mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0};
            in.charCode = charCodeFromSdl(e.key.keysym.sym, in.modifiers.shift);
            deliverKey(in);
            break;
        }
        default:
            // The registered type is known only at run time, so it cannot be a case label.
            if (e.type == injectEventType_ && injectEventType_ != 0) {
                InputEvent in;
                in.type = e.user.data1 ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                in.keyCode = e.user.code;
                std::int32_t sym = sdlKeycodeFor(in.keyCode);
                // Injected keys carry no modifiers, so the character is the unshifted one, or 0
                // when no SDL key matches.
                in.charCode = sym ? charCodeFromSdl(sym, false) : 0;
                deliverKey(in);
            }
            break;
    }
}

void Application::resized(int width, int height) {
    // An unchanged size is dropped, so listeners do not lay out again for nothing.
    if (width <= 0 || height <= 0 || (width == width_ && height == height_)) return;
    if (surface_ && (width > roomWidth_ || height > roomHeight_)) {
        console("RUNTIME: the headless screen has no room for " + std::to_string(width) + "x" +
                std::to_string(height));
        return;
    }
    // Stored before the dispatch, so a listener asking for the screen size gets the new one.
    width_ = width;
    height_ = height;
    guarded("windowResize", [&] {
        frameEvents().dispatchEventWith(WINDOW_RESIZE, false, WindowSize{width, height});
    });
}

bool Application::injectResize(int width, int height) {
    if (width <= 0 || height <= 0) return false;
    // The same limit as in resized(), tested here because a queued event cannot report back. True
    // means queued; the size changes when the event is polled.
    if (surface_ && (width > roomWidth_ || height > roomHeight_)) return false;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = width;
    e.window.data2 = height;
    SDL_PushEvent(&e);
    return true;
}

void Application::deliverInput(const InputEvent& event) {
    if (inputHandler_) guarded("input", [&] { inputHandler_(event); });
}

void Application::deliverKey(const InputEvent& event) {
    // native_ gets the key first, then the input handler gets the original event, without anything
    // the listeners changed on key.
    guarded("keyboard", [&] {
        KeyboardEvent key(event.type == InputEvent::Type::KeyDown ? KEY_DOWN : KEY_UP, event.keyCode,
                          event.charCode, event.modifiers);
        native_->dispatchKey(key);
    });
    deliverInput(event);
}

void Application::injectPointer(InputEvent::Type type, float x, float y, int pointerId) {
    SDL_Event e{};
    if (pointerId == 0) {
        // Mouse events travel in window units, which high-density screens make coarser than pixels.
        int ix = static_cast<int>(std::lround(x / pointerScale_));
        // handleEvent multiplies by the scale again. At scale 2, y 300 travels as 150 and returns
        // as 300, but 301 rounds to 151 and returns as 302.
        int iy = static_cast<int>(std::lround(y / pointerScale_));
        if (type == InputEvent::Type::PointerMove) {
            e.type = SDL_MOUSEMOTION;
            e.motion.x = ix;
            e.motion.y = iy;
            // An injected move has no real button behind it, so the last injected press or release
            // decides whether it arrives as a drag or a hover.
            e.motion.state = injectedMouseDown_ ? SDL_BUTTON_LMASK : 0;
        } else {
            bool down = type == InputEvent::Type::PointerDown;
            e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = ix;
            e.button.y = iy;
            injectedMouseDown_ = down;
        }
    } else {
        e.type = type == InputEvent::Type::PointerDown ? SDL_FINGERDOWN
                 : type == InputEvent::Type::PointerUp ? SDL_FINGERUP
                                                       : SDL_FINGERMOTION;
        // Marks the finger so that handleEvent takes its pixels and its id as they are, without
        // scaling or renumbering.
        e.tfinger.touchId = INJECTED_TOUCH;
        e.tfinger.fingerId = pointerId;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1;
    }
    SDL_PushEvent(&e);
}

void Application::injectKey(int keyCode, bool down) {
    SDL_Event e{};
    e.type = injectEventType_;
    e.user.code = keyCode;
    e.user.data1 = down ? &e : nullptr;  // only its being non-null counts
    SDL_PushEvent(&e);
}

void Application::injectBack() {
    // Both halves are queued, so one call makes a complete press that takes the same path as a
    // device's key.
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SDLK_AC_BACK;
        e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
        SDL_PushEvent(&e);
    }
}

void Application::injectActive(bool active) {
    SDL_Event e{};
    // These lead to the same setActive calls as a window gaining or losing focus.
    e.type = active ? SDL_APP_DIDENTERFOREGROUND : SDL_APP_DIDENTERBACKGROUND;
    SDL_PushEvent(&e);
}

}  // namespace runtime
