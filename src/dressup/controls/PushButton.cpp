// Push button: label field rules.
#include "dressup/controls/PushButton.h"

#include "system/TTFFont.h"

namespace dressup {

void PushButton::describeType(TypeBuilder<PushButton>& t) {
    t.variable("labelField", &PushButton::labelField, {"Skin(optional)"});
    t.accessor("label", [](PushButton& b, const std::string& text) { b.setLabel(text); });
}

void PushButton::setUp() {
    if (labelField) {
        labelField->setTouchable(false);
        // A caption stays on one line and shrinks to fit it: wrapping would first break a short caption
        // between its ideographs and leave one hanging on a second line.
        labelField->setWordWrap(false);
        labelField->setAutoScale(true);
        return;
    }
    for (int i = numChildren() - 1; i >= 0; --i) {
        if (auto* text = dynamic_cast<engine::TextField*>(getChildAt(i))) {
            labelField = text;
            return;
        }
    }
}

void PushButton::setLabel(const std::string& text) {
    if (!labelField) return;
    labelField->setText(text);
    labelField->setFontName(TTFFont::defaultFont.fontName);
}

void PushButton::setTextformat(const TextFormat& format) {
    if (!labelField) return;
    if (format.font) labelField->setFontName(*format.font);
    if (format.size) labelField->setFontSize(*format.size);
    if (format.color) labelField->setColor(*format.color);
}

}  // namespace dressup
