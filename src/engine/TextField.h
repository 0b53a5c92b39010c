// A box of text: a font by name, size in units, colour, bold, horizontal and vertical alignment, word wrap,
// auto-scale (shrink the size until the text fits) and auto-size (the box follows the text). The text is
// laid out and drawn into a texture at the pixel density it is shown at, and kept until the text, the
// format or that density changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/DisplayObject.h"
#include "engine/Texture.h"

namespace engine {

class TextField : public DisplayObject {
public:
    enum class AutoSize { None, Horizontal, Vertical, Both };

    TextField(float width, float height, std::string text = {}, std::string fontName = {},
              float fontSize = 12, std::uint32_t color = 0x000000, bool bold = false);
    ~TextField() override;

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& fontName() const { return fontName_; }
    void setFontName(std::string name);
    float fontSize() const { return fontSize_; }
    void setFontSize(float size);
    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t rgb);
    bool bold() const { return bold_; }
    void setBold(bool on);
    /// "left", "center", "right"; throws std::invalid_argument for others.
    const std::string& hAlign() const { return hAlign_; }
    void setHAlign(const std::string& align);
    /// "top", "center", "bottom"; throws std::invalid_argument for others.
    const std::string& vAlign() const { return vAlign_; }
    void setVAlign(const std::string& align);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    bool autoScale() const { return autoScale_; }
    void setAutoScale(bool on);
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize mode);
    /// Extra room between two lines, in units, added to the font's own line spacing; negative draws the
    /// lines closer together (0 by default).
    float leading() const { return leading_; }
    void setLeading(float units);

    /// The box size in units (before scaling).
    float boxWidth() const { return width_; }
    float boxHeight() const { return height_; }
    void setBoxSize(float width, float height);

    /// The size the text was laid out at (smaller than fontSize after auto-scale), in units.
    float effectiveFontSize();
    /// The laid-out lines, and the bounds of the text itself inside the box, in units.
    const std::vector<std::string>& lines();
    Rectangle textBounds();

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    void render(Painter& painter) override;
    void dispose() override;
    const char* typeName() const override { return "TextField"; }

private:
    void invalidate();
    void layout(float density);
    void redraw(float density);
    /// From one line's top to the next, in pixels at the layout's density.
    float lineStep() const { return lineHeight_ + leading_ * layoutDensity_; }
    /// The laid-out lines' height, in pixels at the layout's density.
    float linesHeight() const;

    float width_, height_;
    std::string text_, fontName_;
    float fontSize_;
    std::uint32_t color_;
    bool bold_;
    std::string hAlign_ = "center", vAlign_ = "center";
    bool wordWrap_ = true, autoScale_ = false;
    AutoSize autoSize_ = AutoSize::None;
    float leading_ = 0;

    bool layoutValid_ = false;
    float layoutDensity_ = 0;
    float effectiveSize_ = 0;
    std::vector<std::string> lines_;
    std::vector<float> lineWidths_;  // pixels at layoutDensity_
    float lineHeight_ = 0;           // pixels
    Ref<Texture> texture_;
    float textureDensity_ = 0;
};

}  // namespace engine
