// The yes/no confirmation dialog (the level asks with it before going back to the map): a title, a text and
// OK and cancel buttons over a full-size backdrop. One dialog serves the whole level visit: the last one
// built answers the class-wide show(); it is hidden by leaving the display and comes back with the next
// show(). The buttons act when a touch on them ends. UI thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "dressup/controls/LabeledPushButton.h"
#include "engine/TextField.h"
#include "engine/TouchEvent.h"
#include "skin/SkinComponent.h"

namespace dressup {

class CustomAlert : public SkinComponent {
    DRESSUP_COMPONENT(CustomAlert, SkinComponent)

public:
    using Callback = std::function<void(CustomAlert&)>;
    static constexpr const char* OK_CAPTION = "确认";
    static constexpr const char* CANCEL_CAPTION = "取消";

    /// The last dialog built (held until another is built or it is disposed).
    static inline Ref<CustomAlert> instance;
    /// The font of the texts and captions of dialogs built from now on; the default font when none.
    static inline std::optional<std::string> fontName;

    Ref<engine::TextField> titleField;
    Ref<engine::TextField> contentField;
    Ref<LabeledPushButtonAlert> okButton;
    Ref<LabeledPushButtonAlert> cancelButton;
    Ref<engine::DisplayObject> closeButton2;

    /// Called with the dialog when OK is pressed, before the dialog closes.
    Callback okcallback;

    /// Shows `instance` on top of the engine's stage with that title and text (an empty one keeps the
    /// text shown last) and the callback for OK. Logged and ignored without a dialog or an engine.
    static void show(const std::string& text, const std::string& title, Callback callback);
    /// Stops listening to the buttons and shrinks the dialog away.
    void close();

    void dispose() override;

protected:
    explicit CustomAlert(SkinSource source) : SkinComponent(std::move(source)) {}
    void setUp();

private:
    void listenToButtons();
    void stopListening();
    void onOk(engine::TouchEvent& event);
    void onCancel(engine::TouchEvent& event);

    runtime::ScopedListener okListener_, cancelListener_;
};

}  // namespace dressup
