// Instructions dialog.
#include "dressup/landing/HowToPlay.h"

#include "dressup/dialogs/DialogPlacement.h"
#include "engine/Stage.h"

#include "dressup/dialogs/DialogClosing.h"
#include "runtime/Console.h"
#include "system/TTFFont.h"

namespace dressup {

// Binds the dialog's skin parts, wires its close button and keeps it placed when it is shown and
// when the stage is resized. setUp makes the new dialog the class-wide instance that show() adds
// to a container, so one must be built before show() has any effect. A touch on the close button
// goes through onClose to DialogClosing, and dispose gives up the shared hold.
void HowToPlay::describeType(TypeBuilder<HowToPlay>& t) {
    t.variable("closeButton", &HowToPlay::closeButton, {"Skin"});
    t.variable("titleField", &HowToPlay::titleField, {"Skin"});
    t.variable("cameraIntroField", &HowToPlay::cameraIntroField, {"Skin"});
    t.variable("facesnapIntroField", &HowToPlay::facesnapIntroField, {"Skin"});
    t.variable("showIntroField", &HowToPlay::showIntroField, {"Skin"});
    t.variable("removeIntroField", &HowToPlay::removeIntroField, {"Skin"});
    t.variable("layerIntroField", &HowToPlay::layerIntroField, {"Skin"});
    t.variable("closeButton2", &HowToPlay::closeButton2, {"Skin"});
}

void HowToPlay::setUp() {
    instance = Ref<HowToPlay>(this);
    if (name().empty()) setName("howToPlay");
    addEventListener(engine::Stage::STAGE_RESIZE, [this](runtime::Event&) {
        // While the closing animation runs, a resize does not place the dialog anew, as that would
        // disturb the animation's own changes.
        if (!DialogClosing::running(*this)) placeDialog(*this, closeButton2.get());
    });
    closeButton->on<engine::TouchEvent>(engine::TouchEvent::TOUCH,
                                        [this](engine::TouchEvent& e) { onClose(e); });
    // The font is read once, here, so a later change of fontName does not reach a dialog already
    // built. The last two explanations keep the font their skin gives them.
    const std::string font = fontName.value_or(TTFFont::defaultFont.fontName);
    for (auto* field :
         {titleField.get(), cameraIntroField.get(), facesnapIntroField.get(), showIntroField.get()})
        field->setFontName(font);
}

void HowToPlay::show(engine::DisplayObjectContainer& container) {
    if (!instance) {
        runtime::console("HOWTOPLAY: no dialog to show");
        return;
    }
    container.addChild(instance);
    placeDialog(*instance, instance->closeButton2.get());
}

void HowToPlay::onClose(engine::TouchEvent& event) {
    if (!event.getTouch(closeButton.get(), engine::TouchPhase::Ended)) return;
    closeButton->enable(false);
    // A second touch while shrinking changes nothing: the running animation already ends where it should.
    if (!DialogClosing::running(*this)) DialogClosing::start(*this, closeButton2.get());
}

void HowToPlay::dispose() {
    Ref<HowToPlay> keep(this);  // the class-wide hold may be the last one
    // A newer dialog may have taken the class-wide place since; disposing an older one must not
    // drop it.
    if (instance.get() == this) instance.reset();
    SkinComponent::dispose();
}

}  // namespace dressup
