// Buttons with a created caption.
#include "dressup/controls/LabeledPushButton.h"

#include "system/TTFFont.h"

namespace dressup {

// Two button kinds share setCaption, which creates the caption on the first label and afterwards
// changes only its text and font; they differ in caption style and in when a new font takes
// effect.
void LabeledPushButton::describeType(TypeBuilder<LabeledPushButton>&) {}
void LabeledPushButtonAlert::describeType(TypeBuilder<LabeledPushButtonAlert>&) {}

void setCaption(PushButton& button, Ref<engine::TextField>& caption, const std::string& text,
                const std::optional<std::string>& fontName, const CaptionStyle& style) {
    const std::string font = fontName.value_or(TTFFont::defaultFont.fontName);
    if (!caption) {
        // The button's size is read only here, so a caption keeps its size if the button is
        // resized later.
        caption = runtime::make<engine::TextField>(button.width(), button.height(), text, font, style.size,
                                                   0xFFFFFF);
        caption->setHAlign("center");
        caption->setPosition(style.x, style.y);
        button.addChild(caption);
        return;
    }
    caption->setText(text);
    caption->setFontName(font);
}

void LabeledPushButton::setLabel(const std::string& text) {
    setCaption(*this, caption, text, fontName, CAPTION);
}

void LabeledPushButtonAlert::setLabel(const std::string& text) {
    setCaption(*this, caption, text, fontName_, CAPTION);
}

void LabeledPushButtonAlert::setFontName(std::optional<std::string> name) {
    fontName_ = std::move(name);
    // Reads the member, since name was moved from. Without a caption yet, the stored font waits
    // for the first setLabel.
    if (caption) caption->setFontName(fontName_.value_or(TTFFont::defaultFont.fontName));
}

}  // namespace dressup
