// Screen metrics, measured once at start. The 480 x 800 design area is adjusted to the screen's aspect
// ratio (one side keeps its length, the other is shortened or lengthened), so that the engine stage of
// designW x designH units, shown through noBorderPort, fills the screen with square units. The record
// also keeps the native stage's reported size under each scale mode. A screen wider than 3:4 (a tablet
// turned, a desktop or browser window) gets a play area of 3:4 in its middle, which everything here is
// derived from; the window around it shows a backdrop. A window that changes size is measured again
// through remeasure. UI thread only.
#pragma once

#include <optional>

#include "runtime/StageMetrics.h"

namespace engine {
class DisplayObject;
}

namespace dressup {

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

/// Where and how large a background is placed by Screen::fitBackground.
struct BackgroundPlacement {
    double x = 0, y = 0, width = 0, height = 0;
};

class Screen {
public:
    Screen() = delete;

    static inline int designW = 480;
    static inline int designH = 800;
    /// Screen size in pixels (full-screen size, or the unscaled stage size without full-screen).
    static inline int STAGE_WIDTH = 1;
    static inline int STAGE_HEIGHT = 1;
    /// Usable height in design units (the adjusted designH).
    static inline int H_QUOTA = 0;
    /// The adjusted design area fitted inside the screen, centred; none before initialisation.
    static inline std::optional<Rect> showAllPort;
    /// The adjusted design area covering the screen, centred: the engine's viewport.
    static inline std::optional<Rect> noBorderPort;
    /// noBorderPort width / showAllPort width (>= 1) and its inverse; 1 before initialisation.
    static inline double n2aScaleFactor = 1;
    static inline double a2nScaleFactor = 1;
    static inline bool fitLarge = true;
    /// The native stage's reported size under exact-fit, no-border and show-all.
    static inline int exactWidth = 1, exactHeight = 1;
    static inline int nbWidth = 1, nbHeight = 1;
    static inline int saWidth = 1, saHeight = 1;
    /// Play area width / height: the full-screen width / height up to 3:4.
    static inline double aspectRatio = 0.5625;

    /// The widest shape the game is laid out for (3:4); wider screens show it in a play area of this shape.
    static constexpr double WIDEST_ASPECT = 0.75;
    /// The whole screen (or window) in pixels, and the play area in it, in pixels: the screen itself up to
    /// 3:4, else a 3:4 area centred in it. STAGE_WIDTH x STAGE_HEIGHT is the play area's size.
    static inline int screenWidth = 1, screenHeight = 1;
    static inline Rect playArea{0, 0, 1, 1};

    /// Measures the stage and derives every field; only the first call of a run does anything. Leaves
    /// the stage in "noScale" with alignment "TL". Sizes the stage reports as zero or negative (a
    /// minimised window) count as 1 pixel.
    static void initialize(runtime::StageMetrics& stage, bool fullscreen = true, bool fitLarge = false);
    static bool initialized() { return initialized_; }
    /// Measures again after the screen changed size (a window resized, a device turned): every field is
    /// derived anew from the design size and flags of the first initialisation, and the stage's scale mode
    /// and alignment are put back as they were. Does nothing before initialize.
    static void remeasure(runtime::StageMetrics& stage);
    /// The part of the engine stage the player sees, in stage units: the stage less what the rounding of
    /// the adjusted design size pushes past the screen's edges.
    static Rect visibleStage();

    /// Sizes and places a background of unscaled size w x h so that it covers the adjusted design area
    /// (scaled by n2aScaleFactor) when scaleFactor is STAGE_WIDTH / designW; on screens wider than 0.6
    /// a non-scrolling background is moved up to y = -80.
    static BackgroundPlacement placeBackground(double w, double h, double scaleFactor, double rootX,
                                               double rootY, bool isScroll = false);
    /// placeBackground applied to a display object, from its bounds in its own coordinates.
    static void fitBackground(engine::DisplayObject& bg, double scaleFactor, double rootX, double rootY,
                              bool isScroll = false);

    /// Test support only: back to the uninitialised values, so that a test can initialise again.
    static void resetForTests();

private:
    static void measure(runtime::StageMetrics& stage, bool fullscreen);

    static inline bool initialized_ = false;
    static inline bool fullscreen_ = true;
    static inline int baseDesignW_ = 480, baseDesignH_ = 800;
};

}  // namespace dressup
