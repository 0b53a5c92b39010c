// Confirmation dialog.
#include "dressup/dialogs/CustomAlert.h"

#include "dressup/dialogs/DialogPlacement.h"
#include "engine/Stage.h"

#include "dressup/dialogs/DialogClosing.h"
#include "engine/Engine.h"
#include "engine/Stage.h"
#include "runtime/Console.h"
#include "system/Locale.h"
#include "system/TTFFont.h"

namespace dressup {

// Runs one reusable confirmation dialog. Building it registers it as the class-wide instance, and
// show() puts that instance on the stage, places it, fills it and starts listening to its buttons.
// A touch ending on either button leads to close(), which stops listening before the shared
// closing animation takes the dialog off the display; OK runs the callback first.
void CustomAlert::describeType(TypeBuilder<CustomAlert>& t) {
    t.variable("titleField", &CustomAlert::titleField, {"Skin"});
    t.variable("contentField", &CustomAlert::contentField, {"Skin"});
    t.variable("okButton", &CustomAlert::okButton, {"Skin"});
    t.variable("cancelButton", &CustomAlert::cancelButton, {"Skin"});
    t.variable("closeButton2", &CustomAlert::closeButton2, {"Skin"});
}

void CustomAlert::setUp() {
    instance = Ref<CustomAlert>(this);
    addEventListener(engine::Stage::STAGE_RESIZE, [this](runtime::Event&) {
        // While the closing tween changes scale and position, placing the dialog would work
        // against it, so a resize is ignored then.
        if (!DialogClosing::running(*this)) placeDialog(*this, closeButton2.get());
    });
    const std::string font = fontName.value_or(TTFFont::defaultFont.fontName);
    titleField->setFontName(font);
    contentField->setFontName(font);
    // The buttons take the optional itself and fall back to the default font on their own. It is
    // set before the labels, so the captions are created in that font.
    okButton->setFontName(fontName);
    cancelButton->setFontName(fontName);
    okButton->setLabel(i18n(OK_CAPTION));
    cancelButton->setLabel(i18n(CANCEL_CAPTION));
}

void CustomAlert::show(const std::string& text, const std::string& title, Callback callback) {
    engine::Engine* engine = engine::Engine::current();
    if (!instance || !engine) {
        runtime::console("ALERT: no dialog or no engine to show \"" + text + "\"");
        return;
    }
    Ref<CustomAlert> alert = instance;
    engine->stage().addChild(alert);
    // Must follow addChild: placeDialog does nothing for a dialog without a stage and a parent.
    placeDialog(*alert, alert->closeButton2.get());
    alert->okcallback = std::move(callback);
    alert->setVisible(true);
    alert->listenToButtons();
    if (!title.empty()) alert->titleField->setText(i18n(title));
    if (!text.empty()) alert->contentField->setText(i18n(text));
}

void CustomAlert::listenToButtons() {
    // Old listeners go first, so showing an open dialog again leaves one listener per button.
    stopListening();
    okListener_ = runtime::listenScoped<engine::TouchEvent>(*okButton, engine::TouchEvent::TOUCH,
                                                            [this](engine::TouchEvent& e) { onOk(e); });
    cancelListener_ = runtime::listenScoped<engine::TouchEvent>(
        *cancelButton, engine::TouchEvent::TOUCH, [this](engine::TouchEvent& e) { onCancel(e); });
}

void CustomAlert::stopListening() {
    okListener_.reset();
    cancelListener_.reset();
}

void CustomAlert::onOk(engine::TouchEvent& event) {
    if (!event.getTouch(okButton.get(), engine::TouchPhase::Ended)) return;
    // The callback may drop the other references to the dialog, and close() still has to run on
    // it.
    Ref<CustomAlert> keep(this);
    if (okcallback) okcallback(*this);
    close();
}

void CustomAlert::onCancel(engine::TouchEvent& event) {
    if (!event.getTouch(cancelButton.get(), engine::TouchPhase::Ended)) return;
    Ref<CustomAlert> keep(this);
    close();
}

void CustomAlert::close() {
    // Stopping before the shrink means a second tap during the animation cannot run the callback
    // again.
    stopListening();
    DialogClosing::start(*this, closeButton2.get());
}

void CustomAlert::dispose() {
    stopListening();
    Ref<CustomAlert> keep(this);  // the class-wide hold may be the last one
    // A newer dialog may already have taken the class-wide hold; disposing an older one must leave
    // that alone.
    if (instance.get() == this) instance.reset();
    SkinComponent::dispose();
}

}  // namespace dressup
