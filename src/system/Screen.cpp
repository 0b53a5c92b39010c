/*
 * Derives the screen layout from one round of measurements kept in static fields. Initialising
 * saves the design size and the flags before it measures, and a later measurement starts from
 * those saved values, so results never build on each other. The measuring step has a fixed order:
 * stage sizes, play area, adjusted design size, then the two viewports and their scale factors.
 * The visible area and background placements are computed on demand from these results.
 */
#include "system/Screen.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace dressup {
namespace {

enum class Fit { ShowAll, NoBorder };

Rect fitInto(double w, double h, double W, double H, Fit fit) {
    // The smaller ratio keeps both sides inside the target, the larger one leaves no gap. With the
    // larger one x or y can be negative, because the overhang is split evenly between both sides.
    double factor = fit == Fit::ShowAll ? std::min(W / w, H / h) : std::max(W / w, H / h);
    Rect r;
    r.width = w * factor;
    r.height = h * factor;
    r.x = (W - r.width) / 2;
    r.y = (H - r.height) / 2;
    return r;
}

// Keeps the divisions by height and width in measure away from zero.
int atLeastOne(int pixels) {
    return std::max(pixels, 1);
}

}  // namespace

void Screen::initialize(runtime::StageMetrics& stage, bool fullscreen, bool fitLarge) {
    if (initialized_) return;
    initialized_ = true;
    Screen::fitLarge = fitLarge;
    fullscreen_ = fullscreen;
    // Must be saved before measure, which overwrites designW and designH.
    baseDesignW_ = designW;
    baseDesignH_ = designH;
    measure(stage, fullscreen);
}

void Screen::remeasure(runtime::StageMetrics& stage) {
    if (!initialized_) return;
    // Copies are taken first because measure leaves its own mode and alignment on the stage.
    const std::string mode = stage.scaleMode(), align = stage.align();
    designW = baseDesignW_;
    designH = baseDesignH_;
    measure(stage, fullscreen_);
    stage.setScaleMode(mode);
    stage.setAlign(align);
}

void Screen::measure(runtime::StageMetrics& stage, bool fullscreen) {
    // The reported size depends on the mode in force, so each mode is set before its pair is read.
    // "noScale" comes last because the pixel sizes below are read under it.
    stage.setScaleMode("exactFit");
    exactWidth = stage.stageWidth();
    exactHeight = stage.stageHeight();
    stage.setScaleMode("noBorder");
    nbWidth = stage.stageWidth();
    nbHeight = stage.stageHeight();
    stage.setScaleMode("showAll");
    saWidth = stage.stageWidth();
    saHeight = stage.stageHeight();

    stage.setScaleMode("noScale");
    stage.setAlign("TL");
    const int fullWidth = atLeastOne(stage.fullScreenWidth());
    const int fullHeight = atLeastOne(stage.fullScreenHeight());
    screenWidth = fullscreen ? fullWidth : atLeastOne(stage.stageWidth());
    screenHeight = fullscreen ? fullHeight : atLeastOne(stage.stageHeight());
    STAGE_WIDTH = screenWidth;
    STAGE_HEIGHT = screenHeight;
    aspectRatio = static_cast<double>(fullWidth) / fullHeight;
    playArea = {0, 0, double(screenWidth), double(screenHeight)};
    // A 1920 x 1080 screen has a ratio of 1.78, so the play area becomes 810 x 1080 and starts at
    // x = (1920 - 810) / 2 = 555.
    if (static_cast<double>(STAGE_WIDTH) / STAGE_HEIGHT > WIDEST_ASPECT) {
        // Landscape and near-square screens: a portrait play area in the middle.
        STAGE_WIDTH = std::max(1, static_cast<int>(std::lround(STAGE_HEIGHT * WIDEST_ASPECT)));
        playArea = {std::floor((screenWidth - STAGE_WIDTH) / 2.0), 0, double(STAGE_WIDTH),
                    double(STAGE_HEIGHT)};
        aspectRatio = static_cast<double>(STAGE_WIDTH) / STAGE_HEIGHT;
    }

    const double screenRatio = static_cast<double>(STAGE_WIDTH) / STAGE_HEIGHT;
    const bool wider = screenRatio > static_cast<double>(designW) / designH;
    // When both flags agree, the width stays and the height follows. From 480 x 800 with fitLarge
    // false, a 1080 x 1920 play area (0.5625, not wider than 0.6) gives designH = 853; with
    // fitLarge true it gives designW = 450 instead.
    if (wider == fitLarge)
        designH = static_cast<int>(static_cast<double>(designW) * STAGE_HEIGHT / STAGE_WIDTH);
    else
        designW = static_cast<int>(static_cast<double>(designH) * STAGE_WIDTH / STAGE_HEIGHT);
    H_QUOTA = designH;

    showAllPort = fitInto(designW, designH, STAGE_WIDTH, STAGE_HEIGHT, Fit::ShowAll);
    noBorderPort = fitInto(designW, designH, STAGE_WIDTH, STAGE_HEIGHT, Fit::NoBorder);
    // Both rectangles were fitted relative to the play area; only x needs shifting, since the play
    // area starts at y = 0.
    showAllPort->x += playArea.x;
    noBorderPort->x += playArea.x;
    n2aScaleFactor = noBorderPort->width / showAllPort->width;
    a2nScaleFactor = showAllPort->width / noBorderPort->width;
}

Rect Screen::visibleStage() {
    if (!noBorderPort || noBorderPort->width <= 0 || noBorderPort->height <= 0)
        return {0, 0, double(designW), double(designH)};
    const Rect& port = *noBorderPort;
    const double unitsPerPixel = designW / port.width;
    // Intersects the viewport with the play area in pixels, then converts to stage units from the
    // viewport's corner. For 480 x 853 on 1080 x 1920 the port is about 1080.4 wide, so about
    // 479.8 of the 480 units are visible.
    const double left = std::max(port.x, playArea.x), top = std::max(port.y, playArea.y);
    const double right = std::min(port.x + port.width, playArea.x + playArea.width);
    const double bottom = std::min(port.y + port.height, playArea.y + playArea.height);
    return {(left - port.x) * unitsPerPixel, (top - port.y) * unitsPerPixel,
            std::max(0.0, right - left) * unitsPerPixel, std::max(0.0, bottom - top) * unitsPerPixel};
}

BackgroundPlacement Screen::placeBackground(double w, double h, double scaleFactor, double rootX,
                                            double rootY, bool isScroll) {
    BackgroundPlacement placement;
    // fitInto divides by w and h, so an empty background keeps its size and is only positioned.
    if (w > 0 && h > 0 && scaleFactor > 0) {
        Rect fitted = fitInto(w, h, STAGE_WIDTH / scaleFactor * n2aScaleFactor,
                              STAGE_HEIGHT / scaleFactor * n2aScaleFactor, Fit::NoBorder);
        placement.width = fitted.width;
        placement.height = fitted.height;
    } else {
        placement.width = w;
        placement.height = h;
    }
    placement.x = -rootX * n2aScaleFactor;
    placement.y = -rootY * n2aScaleFactor;
    // Replaces the offset derived from rootY: a 3:4 play area (0.75) gets it, a 9:16 one (0.5625)
    // does not.
    if (!isScroll && static_cast<double>(STAGE_WIDTH) / STAGE_HEIGHT > 0.6) placement.y = -80;
    return placement;
}

// The fields are static, so each one is put back by hand; a new field needs its line here too.
void Screen::resetForTests() {
    designW = 480;
    designH = 800;
    STAGE_WIDTH = STAGE_HEIGHT = 1;
    H_QUOTA = 0;
    showAllPort.reset();
    noBorderPort.reset();
    n2aScaleFactor = a2nScaleFactor = 1;
    fitLarge = true;
    exactWidth = exactHeight = nbWidth = nbHeight = saWidth = saHeight = 1;
    aspectRatio = 0.5625;
    screenWidth = screenHeight = 1;
    playArea = {0, 0, 1, 1};
    fullscreen_ = true;
    baseDesignW_ = 480;
    baseDesignH_ = 800;
    initialized_ = false;
}

}  // namespace dressup
