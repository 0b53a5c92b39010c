// A push button with an optional label: the skin part "labelField", or else the last text field among the
// button's children.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dressup/controls/GUIControl.h"
#include "engine/TextField.h"

namespace dressup {

/// The text settings a button's label can take over.
struct TextFormat {
    std::optional<std::string> font;
    std::optional<float> size;
    std::optional<std::uint32_t> color;  ///< 0xRRGGBB
};

class PushButton : public GUIControl {
    DRESSUP_COMPONENT(PushButton, GUIControl)

public:
    Ref<engine::TextField> labelField;

    /// Sets the label's text in the default font; nothing without a label field.
    virtual void setLabel(const std::string& text);
    /// Copies font, size and colour (those given) into the label field, if there is one.
    void setTextformat(const TextFormat& format);

protected:
    explicit PushButton(SkinSource source) : GUIControl(std::move(source)) {}
    void setUp();
};

}  // namespace dressup
