// Rectangles of one colour (Quad) and of a texture (Image).
#pragma once

#include <cstdint>

#include "engine/DisplayObject.h"
#include "engine/Texture.h"

namespace engine {

class Quad : public DisplayObject {
public:
    /// A width x height rectangle of colour 0xRRGGBB at the origin.
    Quad(float width, float height, std::uint32_t color = 0xFFFFFF);

    std::uint32_t color() const { return color_; }
    void setColor(std::uint32_t c);

    Rectangle getBounds(const DisplayObject* targetSpace) const override;
    void render(Painter& painter) override;
    const char* typeName() const override { return "Quad"; }

protected:
    /// The unscaled local size; an image's follows its texture.
    void setLocalSize(float w, float h);
    float localWidth() const { return width_; }
    float localHeight() const { return height_; }

private:
    float width_, height_;
    std::uint32_t color_;
};

class Image : public Quad {
public:
    /// Throws std::invalid_argument for a null texture.
    explicit Image(Ref<Texture> texture);

    Texture* texture() const { return texture_.get(); }
    /// Changes the texture (throws for null); the size stays until readjustSize().
    void setTexture(Ref<Texture> texture);
    /// Resets the local size to the texture's.
    void readjustSize();
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool s);

    void render(Painter& painter) override;
    const char* typeName() const override { return "Image"; }

private:
    /// Draws only the bands of visible cells of a large, mostly transparent picture into the local rectangle
    /// `r`; false (nothing drawn) when the picture is not one.
    bool drawVisibleBands(Painter& painter, const Rectangle& r);

    Ref<Texture> texture_;
    bool smoothing_ = true;
};

}  // namespace engine
