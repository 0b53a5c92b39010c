// The one painter over SDL_Renderer: display objects hand it quads, it batches consecutive quads of the same
// texture and blend mode into one SDL_RenderGeometry call, clips with scissor rectangles and counts draw
// calls. Quads are tinted as a whole (one colour for all four corners) so that axis-aligned ones keep the
// software renderer's fast copy path.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/DisplayObject.h"
#include "engine/Geometry.h"

namespace engine {

class Texture;

/// The renderer textures upload to and display objects are drawn into bitmaps with; set by the engine or by
/// a test. Null when there is none.
SDL_Renderer* renderContext();
void setRenderContext(SDL_Renderer* renderer);
/// Destroys the offscreen target kept for drawing into bitmaps on a renderer (on any when null): its device
/// was lost or the renderer is about to be destroyed. The next picture makes a new one.
void releaseOffscreenTarget(SDL_Renderer* renderer = nullptr);

/// Large-picture drawing (on by default): pictures without alpha drawn at full opacity are copied without
/// blending, and large pictures that are mostly transparent are drawn as the bands of their cells that hold
/// visible pixels. Off draws every picture as one blended quad (for comparisons).
bool fastPictureDrawing();
void setFastPictureDrawing(bool on);

/// One SDL_RenderGeometry call as a painter made it, with the clip it was made under.
struct RecordedBatch {
    SDL_Texture* texture;
    SDL_BlendMode blend;
    std::optional<SDL_Rect> clip;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

class Painter {
public:
    /// Every painter appends the calls it makes to `out` from now on; null stops. Benchmarks replay them
    /// through SDL alone to measure what the engine adds.
    static void recordInto(std::vector<RecordedBatch>* out) { recorder_ = out; }

    explicit Painter(SDL_Renderer* renderer);
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }

    /// Starts drawing with a matrix from the root's units to target pixels; resets the draw-call count.
    void begin(const Matrix& base, float alpha = 1);
    /// Flushes what is pending and lifts any clip.
    void end();

    void pushState(const Matrix& local, float alpha, BlendMode blend);
    void popState();
    const Matrix& matrix() const { return states_.back().matrix; }
    /// The matrix begin() was given (root units to target pixels).
    const Matrix& baseMatrix() const { return states_.front().matrix; }
    float alpha() const { return states_.back().alpha; }

    /// A rectangle of local space, tinted 0xRRGGBB with the current alpha times `alpha`; textured when
    /// texture is not null, showing its uv rectangle.
    void drawQuad(const Rectangle& rect, std::uint32_t color, float alpha, Texture* texture,
                  const Rectangle& uv);
    /// Clips further drawing to a local rectangle (within any clip already set). False when nothing is left
    /// to draw into; popClipRect must not follow then.
    bool pushClipRect(const Rectangle& local);
    void popClipRect();

    void flush();
    /// False makes every texture draw with nearest filtering (the engine without anti-aliasing).
    bool smoothingAllowed() const { return smoothingAllowed_; }
    void setSmoothingAllowed(bool on) { smoothingAllowed_ = on; }
    /// SDL_RenderGeometry calls since begin().
    int drawCalls() const { return drawCalls_; }
    /// Counts draw calls made for this frame elsewhere (offscreen pictures of filters).
    void addDrawCalls(int n) { drawCalls_ += n; }

private:
    struct State {
        Matrix matrix;
        float alpha;
        BlendMode blend;
    };
    void applyClip();

    SDL_Renderer* renderer_;
    std::vector<State> states_;
    std::vector<SDL_Rect> clips_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    SDL_Texture* batchTexture_ = nullptr;
    BlendMode batchBlend_ = BlendMode::Normal;
    int drawCalls_ = 0;
    bool smoothingAllowed_ = true;
    static inline std::vector<RecordedBatch>* recorder_ = nullptr;
};

/// Renders an object (its local space under `matrix`) into a width x height offscreen target of the render
/// context and reads it back as straight-alpha ARGB8888 pixels into `out` (width * height of them);
/// `background` (0xAARRGGBB) fills first. Throws std::runtime_error when there is no render context or the
/// target cannot be made.
void renderToPixels(DisplayObject& object, const Matrix& matrix, int width, int height,
                    std::uint32_t background, std::uint32_t* out);
/// The same into a new buffer.
std::vector<std::uint32_t> renderToPixels(DisplayObject& object, const Matrix& matrix, int width, int height,
                                          std::uint32_t background = 0);

}  // namespace engine
