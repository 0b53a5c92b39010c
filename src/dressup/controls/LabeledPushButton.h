// Push buttons that draw their own caption, a white text field of the button's size laid over it.
#pragma once

#include <optional>
#include <string>

#include "dressup/controls/PushButton.h"

namespace dressup {

/// The look of a created caption.
struct CaptionStyle {
    float size;
    float x, y;
};

class LabeledPushButton : public PushButton {
    DRESSUP_COMPONENT(LabeledPushButton, PushButton)

public:
    static constexpr CaptionStyle CAPTION{33, 15, 10};

    /// The caption's font; the default font when none.
    std::optional<std::string> fontName;
    /// The caption (null until a label is set).
    Ref<engine::TextField> caption;

    /// Creates the caption on top of the button on the first call, then changes its text.
    void setLabel(const std::string& text) override;

protected:
    explicit LabeledPushButton(SkinSource source) : PushButton(std::move(source)) {}
};

class LabeledPushButtonAlert : public PushButton {
    DRESSUP_COMPONENT(LabeledPushButtonAlert, PushButton)

public:
    static constexpr CaptionStyle CAPTION{28, 2, 5};

    const std::optional<std::string>& fontName() const { return fontName_; }
    /// Also changes the font of an existing caption.
    void setFontName(std::optional<std::string> name);
    Ref<engine::TextField> caption;

    void setLabel(const std::string& text) override;

protected:
    explicit LabeledPushButtonAlert(SkinSource source) : PushButton(std::move(source)) {}

private:
    std::optional<std::string> fontName_;
};

/// Makes (or re-texts) a white caption of the button's current size on top of it.
void setCaption(PushButton& button, Ref<engine::TextField>& caption, const std::string& text,
                const std::optional<std::string>& fontName, const CaptionStyle& style);

}  // namespace dressup
