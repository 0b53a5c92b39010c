// The panel a level shows when its load chain stops at a file: a dimmed screen, a box with a title, a line
// of advice and one button back to the map. It is drawn from plain engine primitives only, never from the
// GUI package, since the package may be what failed, and the dialogs of an earlier visit have lost their
// textures. The texts go through i18n. UI thread only.
#pragma once

#include <functional>

#include "engine/Quad.h"
#include "engine/TextField.h"
#include "kit/Button.h"

namespace dressup {

using runtime::Ref;

class LoadFailedPanel : public engine::Sprite {
public:
    static constexpr const char* NAME = "loadFailedPanel";
    static constexpr const char* TITLE = "关卡加载失败";
    static constexpr const char* MESSAGE = "请返回地图后重试";
    static constexpr const char* BUTTON_CAPTION = "返回地图";

    /// A panel covering `width` x `height` units; `onBack` runs when its button is tapped (once).
    LoadFailedPanel(float width, float height, std::function<void()> onBack);

    engine::TextField* titleField() const { return title_.get(); }
    engine::TextField* messageField() const { return message_.get(); }
    kit::Button* backButton() const { return button_.get(); }

    void dispose() override;
    const char* typeName() const override { return "LoadFailedPanel"; }

private:
    /// The shade over the whole stage, the box in its middle; again when the stage changes size.
    void fitTo(float width, float height);

    Ref<engine::DisplayObject> shade_, box_;
    Ref<engine::TextField> title_, message_;
    Ref<kit::Button> button_;
    std::function<void()> onBack_;
};

}  // namespace dressup
