// The closing animation the game's dialogs share: the dialog shrinks into its own centre while its full-size
// backdrop stays fixed on screen, then leaves the display and is put back to its resting shape, ready for
// the next showing. UI thread only.
#pragma once

#include <functional>

#include "engine/DisplayObject.h"

namespace dressup {

using runtime::Ref;

struct DialogClosing {
    static constexpr double SECONDS = 0.6;
    static constexpr float END_SCALE = 0.1f;

    /// Starts the animation (replacing a running one). `backdrop` is a child of the dialog (null: none);
    /// `onClosed` runs after the dialog has left its parent.
    static void start(engine::DisplayObject& dialog, engine::DisplayObject* backdrop,
                      std::function<void()> onClosed = {});
    /// Whether the dialog is shrinking now.
    static bool running(const engine::DisplayObject& dialog);
};

}  // namespace dressup
