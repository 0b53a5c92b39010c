// Frame time of the display engine against raw SDL_RenderGeometry calls with the same vertices, on the
// software renderer: 500 and 5000 textured 32x32 quads from one atlas and from five (runs of ten quads per
// atlas in drawing order). The engine frame is Engine::render of a changed tree (walk, batching, the layer
// copy); the floor clears and issues one precomputed geometry call per texture run.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Painter.h"
#include "engine/Quad.h"
#include "engine/TextureAtlas.h"

namespace {

constexpr int SCREEN_W = 540, SCREEN_H = 960, QUAD = 32, RUN = 10;

struct Scene {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::vector<runtime::Ref<engine::TextureAtlas>> atlases;
    runtime::Ref<engine::NativeStage> native;
    std::unique_ptr<engine::Engine> engine;
    // The raw floor: one vertex/index list per texture run, in drawing order.
    struct Batch {
        SDL_Texture* texture;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Batch> batches;
    int textureChanges = 0;

    Scene(int quads, int atlasCount) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, SCREEN_W, SCREEN_H, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        engine::setRenderContext(renderer);
        for (int a = 0; a < atlasCount; ++a) {
            auto bitmap = runtime::make<engine::BitmapData>(256, 256, true, 0);
            for (int y = 0; y < 256; ++y)
                for (int x = 0; x < 256; ++x)
                    bitmap->setPixel32(
                        x, y,
                        ((x / 8 + y / 8) % 2 ? 0xFF000000u : 0xC0000000u) | (a * 50u << 16) | x << 8 | y);
            auto atlas = runtime::make<engine::TextureAtlas>(engine::Texture::fromBitmapData(bitmap));
            for (int i = 0; i < 64; ++i)
                atlas->addRegion("r" + std::to_string(i),
                                 {float(i % 8 * QUAD), float(i / 8 * QUAD), QUAD, QUAD});
            atlases.push_back(atlas);
        }
        native = runtime::make<engine::NativeStage>(SCREEN_W, SCREEN_H, SCREEN_W, SCREEN_H);
        auto root = runtime::make<engine::Sprite>();
        SDL_Texture* last = nullptr;
        for (int i = 0; i < quads; ++i) {
            const int a = (i / RUN) % atlasCount;
            auto tex = atlases[a]->getTexture("r" + std::to_string(i % 64));
            auto image = runtime::make<engine::Image>(tex);
            image->setPosition(float(i * 37 % (SCREEN_W - QUAD)), float(i * 53 % (SCREEN_H - QUAD)));
            root->addChild(image);
            SDL_Texture* device = tex->root()->deviceTexture(renderer);
            if (device != last) {
                batches.push_back({device, {}, {}});
                ++textureChanges;
                last = device;
            }
            auto& b = batches.back();
            const auto uv = tex->uvRect();
            const int base = int(b.vertices.size());
            for (int j = 0; j < 2; ++j)
                for (int k = 0; k < 2; ++k)
                    b.vertices.push_back({{image->x() + k * QUAD, image->y() + j * QUAD},
                                          {255, 255, 255, 255},
                                          {uv.x + k * uv.width, uv.y + j * uv.height}});
            for (int idx : {0, 1, 3, 0, 3, 2}) b.indices.push_back(base + idx);
        }
        engine = std::make_unique<engine::Engine>([root] { return root; }, native,
                                                  engine::Rectangle{0, 0, SCREEN_W, SCREEN_H});
        engine->start();
    }
    ~Scene() {
        engine.reset();
        native.reset();
        atlases.clear();
        engine::ConcreteTexture::forgetDeviceTextures(renderer);
        engine::setRenderContext(nullptr);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

std::map<std::string, double> meanMs;
std::map<std::string, std::pair<int, int>> drawCalls;  // engine draw calls, texture changes

void engineFrame(benchmark::State& state) {
    Scene scene(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        scene.engine->stage().markRedraw();  // a changed frame: the tree is drawn
        scene.engine->render(scene.renderer);
    }
    const std::string name =
        std::to_string(state.range(0)) + "_quads_" + std::to_string(state.range(1)) + "_atlas";
    drawCalls[name] = {scene.engine->drawCalls(), scene.textureChanges};
}

void rawFrame(benchmark::State& state) {
    Scene scene(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        SDL_SetRenderDrawColor(scene.renderer, 0, 0, 0, 255);
        SDL_RenderClear(scene.renderer);
        for (auto& b : scene.batches)
            SDL_RenderGeometry(scene.renderer, b.texture, b.vertices.data(), int(b.vertices.size()),
                               b.indices.data(), int(b.indices.size()));
    }
}

class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : ConsoleReporter(OO_Tabular) {}  // no colour codes before the comparison lines
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                meanMs[r.benchmark_name()] = r.GetAdjustedRealTime() / 1e6;  // registered in nanoseconds
    }
};

}  // namespace

BENCHMARK(engineFrame)
    ->Args({500, 1})
    ->Args({500, 5})
    ->Args({5000, 1})
    ->Args({5000, 5})
    ->Unit(benchmark::kNanosecond);
BENCHMARK(rawFrame)->Args({500, 1})->Args({500, 5})->Args({5000, 1})->Args({5000, 5})->Unit(
    benchmark::kNanosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    {
        // Warm the caches and the clock so that the first measurement is not the slowest.
        Scene warm(500, 1);
        for (int i = 0; i < 200; ++i) {
            warm.engine->stage().markRedraw();
            warm.engine->render(warm.renderer);
        }
    }
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    for (const char* args : {"500/1", "500/5", "5000/1", "5000/5"}) {
        const std::string a = args;
        const double value = meanMs["engineFrame/" + a], floor = meanMs["rawFrame/" + a];
        if (value <= 0 || floor <= 0) continue;  // filtered out
        const std::string name = a.substr(0, a.find('/')) + "_quads_" + a.substr(a.find('/') + 1) + "_atlas";
        std::printf("bench engine_draw_%s value=%.3f floor=%.3f ratio=%.3f goal=1.3\n", name.c_str(), value,
                    floor, value / floor);
    }
    for (const auto& [name, calls] : drawCalls)
        std::printf("draw calls %s engine=%d texture_changes=%d\n", name.c_str(), calls.first, calls.second);
    benchmark::Shutdown();
    return 0;
}
