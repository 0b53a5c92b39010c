// The instructions dialog: a title and five explanations (switching the camera, taking a photo, sharing,
// dragging an item left to take it off, dragging it up or down to change its layer) over a full-size
// backdrop. The last one built answers the class-wide show(); the host disposes it when the level is left.
// Its close button acts when a touch on it ends and stays grey afterwards. UI thread only.
#pragma once

#include <optional>
#include <string>

#include "dressup/controls/PushButton.h"
#include "engine/TextField.h"
#include "engine/TouchEvent.h"
#include "skin/SkinComponent.h"

namespace dressup {

class HowToPlay : public SkinComponent {
    DRESSUP_COMPONENT(HowToPlay, SkinComponent)

public:
    /// The last dialog built (held until another is built or it is disposed).
    static inline Ref<HowToPlay> instance;
    /// The font of the title and the first three explanations of dialogs built from now on; the default
    /// font when none.
    static inline std::optional<std::string> fontName;

    Ref<PushButton> closeButton;
    Ref<engine::TextField> titleField;
    Ref<engine::TextField> cameraIntroField;
    Ref<engine::TextField> facesnapIntroField;
    Ref<engine::TextField> showIntroField;
    Ref<engine::TextField> removeIntroField;
    Ref<engine::TextField> layerIntroField;
    Ref<engine::DisplayObject> closeButton2;

    /// Adds `instance` on top of the container. Logged and ignored without a dialog.
    static void show(engine::DisplayObjectContainer& container);

    void dispose() override;

protected:
    explicit HowToPlay(SkinSource source) : SkinComponent(std::move(source)) {}
    void setUp();

private:
    void onClose(engine::TouchEvent& event);
};

}  // namespace dressup
