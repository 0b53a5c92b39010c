// Frame time of an animated screen against raw SDL_RenderGeometry on the software renderer: 40 tweened
// pictures, 3 frame animations and a 500-particle system, all from one atlas. The engine frame is the
// juggler's advance (tweens, clips, particle physics) plus Engine::render of the changed tree (walk,
// batching, the geometry call). The floor clears and issues one precomputed geometry call of the same number
// of quads of the same kinds: 43 axis-aligned copies and 500 tinted, rotated quads of the particle size.
//
// Also a greyed (colour-matrix filtered) button on a still screen: after its first offscreen render an
// unchanged frame must cost what the same screen without the filter costs.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Juggler.h"
#include "engine/MovieClip.h"
#include "engine/Painter.h"
#include "engine/TextureAtlas.h"
#include "engine/TweenEngine.h"
#include "engine/filters/ColorMatrixFilter.h"
#include "engine/particles/ParticleSystem.h"
#include "runtime/Random.h"

namespace {

// Times frames drawn by the engine against a baseline, and prints each pair as a ratio beside its
// goal. A Screen owns the renderer, atlas and engine; its build methods fill the display tree and,
// for the animated case, a plain vertex list of the same size. Each benchmark function builds a
// fresh Screen before its timed loop and leaves its counts in figures, while Collector files the
// mean times in meanMs under the benchmark names. The comparison lines read both maps, so they
// must come after the run.
constexpr int SCREEN_W = 540, SCREEN_H = 960, PARTICLES = 500, TWEENED = 40, CLIPS = 3;

struct Screen {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    runtime::Ref<engine::TextureAtlas> atlas;
    runtime::Ref<engine::NativeStage> native;
    runtime::Ref<engine::Sprite> root;
    std::unique_ptr<engine::Engine> engine;
    runtime::Ref<engine::ParticleSystem> particles;
    runtime::Ref<engine::Sprite> button;
    SDL_Texture* device = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    Screen() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_W, SCREEN_H, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        engine::setRenderContext(renderer);
        // The fixed seed gives every Screen the same random sequence, so repeated runs build the
        // same scene.
        runtime::seedRandom(1);
        auto bitmap = runtime::make<engine::BitmapData>(256, 256, true, 0);
        // Checks of 8 pixels alternate between alpha FF and alpha C0, so pictures cut from the
        // atlas hold both opaque and translucent pixels. Pixel (8, 0) has an odd check sum and
        // becomes 0xFF080000.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                bitmap->setPixel32(x, y, (x / 8 + y / 8) % 2 ? 0xFF000000u | x << 16 | y : 0xC0FFFFFFu);
        atlas = runtime::make<engine::TextureAtlas>(engine::Texture::fromBitmapData(bitmap));
        // Sixteen 64-pixel regions fill the sheet in a 4 x 4 grid. The integer division picks the
        // row: r6 lies at x = 128, y = 64.
        for (int i = 0; i < 16; ++i)
            atlas->addRegion("r" + std::to_string(i), {float(i % 4 * 64), float(i / 4 * 64), 64, 64});
        atlas->addRegion("spark", {0, 0, 16, 16});
        device = atlas->texture()->root()->deviceTexture(renderer);
        native = runtime::make<engine::NativeStage>(SCREEN_W, SCREEN_H, SCREEN_W, SCREEN_H);
        root = runtime::make<engine::Sprite>();
        engine = std::make_unique<engine::Engine>([r = root] { return r; }, native,
                                                  engine::Rectangle{0, 0, SCREEN_W, SCREEN_H});
        engine->start();
    }
    // The juggler is shared by all Screens, so it is purged first; otherwise the next Screen would
    // go on advancing this one's animations. Device textures are forgotten while their renderer
    // still exists, and the surface goes last because the software renderer draws into it.
    ~Screen() {
        engine::juggler().purge();
        engine.reset();
        root.reset();
        particles.reset();
        button.reset();
        native.reset();
        atlas.reset();
        engine::ConcreteTexture::forgetDeviceTextures(renderer);
        engine::setRenderContext(nullptr);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    // Appends one square to the baseline's geometry, with x and y as its centre and the rotation
    // in radians. With x = y = 32, size 64 and no rotation, the corners run from 0 to 64.
    void quad(float x, float y, float size, float rotation, SDL_Color c, engine::Rectangle uv) {
        const float cs = std::cos(rotation) * size, sn = std::sin(rotation) * size;
        const int base = int(vertices.size());
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const float u = i - 0.5f, v = j - 0.5f;
                vertices.push_back({{x + cs * u - sn * v, y + sn * u + cs * v},
                                    c,
                                    {uv.x + i * uv.width, uv.y + j * uv.height}});
            }
        // Two triangles share the diagonal from corner 0 to corner 3. The offset makes them point
        // at this quad's own vertices: the second quad, with base 4, adds 4, 5, 7, 4, 7, 6.
        for (int k : {0, 1, 3, 0, 3, 2}) indices.push_back(base + k);
    }

    // Fills the tree and the vertex list together, so both hold 40 + 3 + 500 = 543 quads, or 2172
    // vertices and 3258 indices. A change to what is drawn here needs the matching quad call, or
    // the ratio compares unequal work.
    void buildAnimated() {
        for (int i = 0; i < TWEENED; ++i) {
            auto image = runtime::make<engine::Image>(atlas->getTexture("r" + std::to_string(i % 16)));
            // The remainders scatter the pictures yet keep them on the screen: x is at most 475,
            // and 475 + 64 = 539 is still below 540. Picture 20 lands at (264, 164).
            image->setPosition(float(i * 37 % (SCREEN_W - 64)), float(i * 53 % (SCREEN_H - 64)));
            root->addChild(image);
            auto tween = engine::TweenEngine::to(image, 1.0 + i % 5 * 0.2,
                                                 {{"x", float(i * 91 % (SCREEN_W - 64))}, {"alpha", 0.5f}});
            tween->setRepeatCount(0);
            tween->setReverse(true);
            // The quad copies the starting position, so the baseline stays still while the tween
            // moves the picture. The added 32 turns the corner into the centre that quad expects.
            quad(image->x() + 32, image->y() + 32, 64, 0, {255, 255, 255, 200},
                 atlas->getTexture("r0")->uvRect());
        }
        for (int i = 0; i < CLIPS; ++i) {
            auto clip = runtime::make<engine::MovieClip>(atlas->getTextures("r"), 24);
            clip->setPosition(float(100 + i * 120), 800);
            root->addChild(clip);
            engine::juggler().add(clip);
            quad(clip->x() + 32, clip->y() + 32, 64, 0, {255, 255, 255, 255},
                 atlas->getTexture("r0")->uvRect());
        }
        engine::ParticleConfig config;
        config.maxParticles = PARTICLES;
        config.lifespan = 2;
        config.speed = 40, config.speedVariance = 20;
        config.emitAngleVariance = 180;
        config.startSize = config.endSize = 16;
        config.startRotationVariance = 180, config.endRotation = 90;
        config.startColor = {1, 0.8f, 0.6f, 1}, config.startColorVariance = {0, 0.2f, 0.4f, 0};
        config.endColor = {1, 0.5f, 0.7f, 0.3f};
        config.sourceVarianceX = 150, config.sourceVarianceY = 150;
        particles = runtime::make<engine::ParticleSystem>(config, atlas->getTexture("spark"));
        particles->setEmitterX(SCREEN_W / 2.0f);
        particles->setEmitterY(SCREEN_H / 2.0f);
        root->addChild(particles);
        engine::juggler().add(particles);
        particles->start();
        // 180 steps of 1/60 s make 3 s, longer than the 2 s lifespan, so timing starts after the
        // initial build-up. Tweens and clips move on by the same 3 s.
        for (int i = 0; i < 180; ++i) engine::juggler().advanceTime(1.0 / 60);  // the system is full
        // The baseline does not follow the real particles: it spreads the same number of quads
        // over a box centred on the emitter at (270, 480).
        for (int i = 0; i < PARTICLES; ++i)
            quad(float(runtime::randomInt(100, 440)), float(runtime::randomInt(300, 660)), 16,
                 float(runtime::randomUnit() * 6.28), {255, Uint8(runtime::randomInt(150, 255)), 180, 200},
                 atlas->getTexture("spark")->uvRect());
    }

    // Both variants build the same tree and differ only in the filter, so their ratio isolates its
    // cost. Nothing joins the juggler, hence nothing moves.
    void buildButton(bool greyed) {
        for (int i = 0; i < TWEENED; ++i) {
            auto image = runtime::make<engine::Image>(atlas->getTexture("r" + std::to_string(i % 16)));
            image->setPosition(float(i * 37 % (SCREEN_W - 64)), float(i * 53 % (SCREEN_H - 64)));
            root->addChild(image);
        }
        button = runtime::make<engine::Sprite>();
        button->addChild(runtime::make<engine::Image>(atlas->getTexture("r5")));
        button->addChild(runtime::make<engine::Quad>(64, 20, 0x3366CC));
        button->setPosition(200, 400);
        button->setScale(2);
        if (greyed)
            button->setFilter(runtime::make<engine::ColorMatrixFilter>(engine::ColorMatrixFilter::GREYSCALE));
        root->addChild(button);
    }
};

std::map<std::string, double> meanMs;
std::map<std::string, int> figures;

void engineAnimatedFrame(benchmark::State& state) {
    Screen screen;
    screen.buildAnimated();
    for (auto _ : state) {
        // A fixed step, not the measured time, keeps the simulated work per frame independent of
        // the machine's speed.
        engine::juggler().advanceTime(1.0 / 60);
        screen.engine->render(screen.renderer);
    }
    figures["animated draw calls"] = screen.engine->drawCalls();
    figures["animated particles"] = screen.particles->numParticles();
}

// Builds the full scene only for its texture and vertex list; the engine takes no part in the
// timed loop.
void rawAnimatedFrame(benchmark::State& state) {
    Screen screen;
    screen.buildAnimated();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(screen.renderer, 0, 0, 0, 255);
        SDL_RenderClear(screen.renderer);
        SDL_SetTextureBlendMode(screen.device, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(screen.renderer, screen.device, screen.vertices.data(),
                           int(screen.vertices.size()), screen.indices.data(), int(screen.indices.size()));
    }
}

// A still screen drawn from the tree every frame (as when something else on it moves).
void stillFrame(benchmark::State& state) {
    Screen screen;
    const bool greyed = state.range(0) != 0;
    screen.buildButton(greyed);
    // This untimed render takes the filter's first offscreen pass out of the measurement.
    screen.engine->render(screen.renderer);
    for (auto _ : state) {
        // Marking the stage changed puts the drawing of the tree into every timed frame, with or
        // without the filter.
        screen.engine->stage().markRedraw();
        screen.engine->render(screen.renderer);
    }
    if (greyed) {
        auto* filter = screen.button->filter();
        figures["greyed button offscreen renders"] = filter->offscreenRenders();
        figures["greyed button draw calls per frame"] = screen.engine->drawCalls();
    }
}

// Prints the usual console table and also keeps each successful run's mean time for the ratios.
class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                meanMs[r.benchmark_name()] = r.GetAdjustedRealTime() / 1e3;  // registered in microseconds
    }
};

}  // namespace

BENCHMARK(engineAnimatedFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(rawAnimatedFrame)->Unit(benchmark::kMicrosecond);
// The argument becomes part of the name, giving stillFrame/1 for the greyed button and
// stillFrame/0 for the plain one. The lookups in main use these exact strings.
BENCHMARK(stillFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto line = [](const char* name, const std::string& value, const std::string& floor, double goal) {
        // A name that was not run, for instance because of a benchmark filter, reads as 0 here,
        // and its comparison is left out rather than divided by zero.
        const double v = meanMs[value], f = meanMs[floor];
        if (v > 0 && f > 0)
            std::printf("bench %s value=%.3f floor=%.3f ratio=%.3f goal=%.2f\n", name, v, f, v / f, goal);
    };
    line("engine_animation_40_tweens_3_clips_500_particles", "engineAnimatedFrame", "rawAnimatedFrame", 1.3);
    line("engine_greyed_button_unchanged_frame", "stillFrame/1", "stillFrame/0", 1.1);
    for (const auto& [name, value] : figures) std::printf("%s %d\n", name.c_str(), value);
    benchmark::Shutdown();
    return 0;
}
