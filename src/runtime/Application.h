// The application loop: the SDL window (or, headless, a software renderer drawing into an ARGB8888 surface
// of the screen size, with no window and no display), and the frame. Each frame, in order: poll SDL events
// and dispatch them (input, lifecycle); drain completions; poll the sockets; run due timers; dispatch
// "enterFrame"; call the renderers (the engine layer, then the native layer); present. Headless frames use
// virtual time (+1000/60 ms each) and wait for the worker jobs submitted before them; window frames run at 60
// per second. Every callback the loop dispatches runs inside the uncaught-error guard.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/Input.h"
#include "runtime/Ref.h"

struct SDL_Renderer;
struct SDL_Window;
struct SDL_Surface;
union SDL_Event;

namespace runtime {

class NativeApplication;

/// Where the UI thread spent one frame, in real milliseconds (what a stall is made of).
struct FramePhases {
    double waitMs = 0;        ///< headless: waiting for earlier frames' worker jobs and network answers
    double inputMs = 0;       ///< polling and dispatching events, draining worker completions, sockets
    double timersMs = 0;      ///< due timers
    double enterFrameMs = 0;  ///< "enterFrame" listeners (next-frame calls, tweens, animations)
    double renderMs = 0;      ///< the layers' painters and the present
    double sliceMs = 0;       ///< jobs run on the UI thread where the platform has no worker threads
    double totalMs() const { return waitMs + inputMs + timersMs + enterFrameMs + renderMs + sliceMs; }
};

struct ApplicationOptions {
    bool headless = true;
    int width = 540;  ///< window / screen size in pixels
    int height = 960;
    std::string title = "dressup";
    std::uint32_t background = 0xFFFFFF;  ///< RGB the frame is cleared to before the renderers draw
    /// Headless only: each frame first waits (in real time) for the network answers asked for before it,
    /// each at most its transfer time-out, so that virtual time never runs ahead of a server.
    bool networkHoldsTime = false;
    /// Headless only: the largest size the screen may be resized to (0: the screen's longer side, so that
    /// the screen can at least be turned).
    int maxWidth = 0, maxHeight = 0;
};

class Application {
public:
    static constexpr double FRAME_MS = 1000.0 / 60.0;

    /// Initialises SDL (events; video only with a window), creates the window and renderer (accelerated with
    /// vsync when possible, else software) or the headless surface, and the native application. Throws
    /// std::runtime_error when SDL cannot give a renderer. Becomes the instance. UI thread.
    explicit Application(const ApplicationOptions& options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The running application, or null.
    static Application* instance();

    bool headless() const { return options_.headless; }
    /// The screen in pixels: on high-density screens the drawable's pixels (a browser's canvas at the
    /// device pixel ratio), in which pointer positions are given too.
    int width() const { return width_; }
    int height() const { return height_; }
    SDL_Renderer* renderer() const { return renderer_; }
    /// Null in headless mode.
    SDL_Window* window() const { return window_; }
    /// The headless target surface (null with a window).
    SDL_Surface* surface() const { return surface_; }
    NativeApplication& nativeApplication() const { return *native_; }

    /// Runs exactly one frame.
    void step();
    /// Runs frames until quit() (or the window closes), at 60 per second of real time in both modes;
    /// returns the exit code.
    int run();
    /// The host paces the frames (a browser calls step() once per display refresh); step() then never
    /// sleeps.
    void setPacedByHost(bool paced) { pacedByHost_ = paced; }
    /// Headless only: frames run as a device's do instead of reproducibly: they are paced to 60 per second,
    /// the clock follows real time from here on (a stall shows as one long frame) and no frame waits for
    /// the worker jobs of earlier frames. For measuring what a player waits.
    void setDeviceTiming(bool on);
    /// Ends run() after the current frame with this exit code.
    void quit(int code);
    bool quitRequested() const { return quit_; }
    int exitCode() const { return exitCode_; }

    /// Frames run so far.
    std::uint64_t frameCount() const { return frames_; }
    /// The last complete frame's time by phase (pacing's sleep left out); read during a frame, the one
    /// before it.
    const FramePhases& lastFramePhases() const { return phases_; }

    using RendererId = int;
    /// Adds a layer painter, called each frame in the order added (engine first, then native). Returns a
    /// handle for removeRenderer.
    RendererId addRenderer(std::function<void(SDL_Renderer*)> paint);
    void removeRenderer(RendererId id);
    /// The layer above the runtime that takes pointer and key input (the native stage). Key events go to the
    /// native application first.
    void setInputHandler(std::function<void(const InputEvent&)> handler);
    void setBackground(std::uint32_t rgb) { options_.background = rgb; }
    /// The window's title (nothing in headless mode).
    void setTitle(const std::string& title);

    /// The pixels of the last frame drawn (both layers), ARGB8888, row by row: headless only (the surface
    /// keeps them); false with a window, where captureNextFrame serves.
    bool readFrame(std::vector<std::uint32_t>& pixels) const;
    /// Calls `capture` with the pixels of the next frame drawn, before it is presented.
    void captureNextFrame(
        std::function<void(const std::vector<std::uint32_t>& pixels, int width, int height)> capture);

    /// Queues input as an SDL event, dispatched at the next frame's poll in order with real events (the
    /// headless runner's path). Pointer id 0 travels as the mouse, other ids as touch fingers.
    void injectPointer(InputEvent::Type type, float x, float y, int pointerId);
    /// Queues a key by runtime code (down or up).
    void injectKey(int keyCode, bool down);
    /// Queues the device back key (down and up) as SDL's back key.
    void injectBack();
    /// Queues a move to the foreground (activate) or the background (deactivate).
    void injectActive(bool active);
    /// Queues a change of the window's size, as SDL reports a window resized or a device turned. Headless,
    /// the size must fit the screen's room (ApplicationOptions::maxWidth, maxHeight): false otherwise.
    bool injectResize(int width, int height);
    /// The room a headless screen can be resized within (the window's own size with a window).
    int maxWidth() const { return roomWidth_; }
    int maxHeight() const { return roomHeight_; }

private:
    struct Renderer {
        RendererId id;
        std::function<void(SDL_Renderer*)> paint;
    };

    void pollEvents();
    void handleEvent(const SDL_Event& event);
    void deliverInput(const InputEvent& event);
    void deliverKey(const InputEvent& event);
    void render();
    void pace();
    void resized(int width, int height);
    void measureWindow(int& width, int& height);

    struct RealClock {
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
        double milliseconds() const {
            return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        }
    };

    ApplicationOptions options_;
    int width_ = 0;
    int height_ = 0;
    int roomWidth_ = 0,
        roomHeight_ = 0;  // the headless surface's size; the window's size is width_ x height_
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    Ref<NativeApplication> native_;
    std::vector<Renderer> renderers_;
    RendererId nextRendererId_ = 1;
    std::function<void(const InputEvent&)> inputHandler_;
    std::vector<std::function<void(const std::vector<std::uint32_t>&, int, int)>> captures_;
    std::uint32_t injectEventType_ = 0;
    std::uint64_t frames_ = 0;
    FramePhases phases_;
    RealClock realClock_;
    double nextFrameDue_ = 0;
    double virtualBaseMs_ = 0;            // headless: the clock at frame virtualBaseFrame_
    std::uint64_t virtualBaseFrame_ = 0;  // (moved on where device timing ends)
    double deviceTimingSince_ = 0;        // real milliseconds when device timing began
    bool deviceTiming_ = false;
    bool quit_ = false;
    bool pacedByHost_ = false;
    float pointerScale_ = 1;  // drawable pixels per window unit (high-density screens)
    int exitCode_ = 0;
    std::int64_t primaryFinger_ = -1;
    std::map<std::int64_t, std::int64_t> fingerIds_;  // SDL finger -> pointer id (touch screens)
    std::int64_t nextFingerId_ = 1;
    bool injectedMouseDown_ = false;
    std::uint32_t sdlSubsystems_ = 0;
};

}  // namespace runtime
