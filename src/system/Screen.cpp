#include "system/Screen.h"

#include <algorithm>

namespace dressup {
namespace {

enum class Fit { ShowAll, NoBorder };

Rect fitInto(double w, double h, double W, double H, Fit fit) {
    double factor = fit == Fit::ShowAll ? std::min(W / w, H / h) : std::max(W / w, H / h);
    Rect r;
    r.width = w * factor;
    r.height = h * factor;
    r.x = (W - r.width) / 2;
    r.y = (H - r.height) / 2;
    return r;
}

int atLeastOne(int pixels) {
    return std::max(pixels, 1);
}

}  // namespace

void Screen::initialize(runtime::StageMetrics& stage, bool fullscreen, bool fitLarge) {
    if (initialized_) return;
    initialized_ = true;
    Screen::fitLarge = fitLarge;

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
    STAGE_WIDTH = fullscreen ? fullWidth : atLeastOne(stage.stageWidth());
    STAGE_HEIGHT = fullscreen ? fullHeight : atLeastOne(stage.stageHeight());

    const double screenRatio = static_cast<double>(STAGE_WIDTH) / STAGE_HEIGHT;
    const bool wider = screenRatio > static_cast<double>(designW) / designH;
    if (wider == fitLarge)
        designH = static_cast<int>(static_cast<double>(designW) * STAGE_HEIGHT / STAGE_WIDTH);
    else
        designW = static_cast<int>(static_cast<double>(designH) * STAGE_WIDTH / STAGE_HEIGHT);
    H_QUOTA = designH;

    showAllPort = fitInto(designW, designH, STAGE_WIDTH, STAGE_HEIGHT, Fit::ShowAll);
    noBorderPort = fitInto(designW, designH, STAGE_WIDTH, STAGE_HEIGHT, Fit::NoBorder);
    n2aScaleFactor = noBorderPort->width / showAllPort->width;
    a2nScaleFactor = showAllPort->width / noBorderPort->width;
    aspectRatio = static_cast<double>(fullWidth) / fullHeight;
}

BackgroundPlacement Screen::placeBackground(double w, double h, double scaleFactor, double rootX,
                                            double rootY, bool isScroll) {
    BackgroundPlacement placement;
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
    if (!isScroll && static_cast<double>(STAGE_WIDTH) / STAGE_HEIGHT > 0.6) placement.y = -80;
    return placement;
}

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
    initialized_ = false;
}

}  // namespace dressup
