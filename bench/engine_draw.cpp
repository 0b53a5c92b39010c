// Frame time of the display engine against raw SDL_RenderGeometry calls with the same vertices, on the
// software renderer: 500 and 5000 textured 32x32 quads from one atlas and from five (runs of ten quads per
// atlas in drawing order). The engine frame is Engine::render of a changed tree (walk, batching, the layer
// copy); the floor clears and issues one precomputed geometry call per texture run. Engine and floor frames
// alternate round by round; callgrind's instruction counts of both follow, which a busy machine does not
// disturb.
#include <SDL.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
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

constexpr int ROUNDS = 15, CALLGRIND_FRAMES = 10;
constexpr double GOAL = 1.3;
const std::pair<int, int> CASES[] = {{500, 1}, {500, 5}, {5000, 1}, {5000, 5}};

void engineFrame(Scene& scene) {
    scene.engine->stage().markRedraw();  // a changed frame: the tree is drawn
    scene.engine->render(scene.renderer);
}

void rawFrame(Scene& scene) {
    SDL_SetRenderDrawColor(scene.renderer, 0, 0, 0, 255);
    SDL_RenderClear(scene.renderer);
    for (auto& b : scene.batches)
        SDL_RenderGeometry(scene.renderer, b.texture, b.vertices.data(), int(b.vertices.size()),
                           b.indices.data(), int(b.indices.size()));
}

// The mean ms of enough frames of one kind to take about 20 ms.
double timeFrames(Scene& scene, bool raw, int frames) {
    const auto start = benchsupport::Clock::now();
    for (int i = 0; i < frames; ++i) raw ? rawFrame(scene) : engineFrame(scene);
    return benchsupport::msSince(start) / frames;
}

std::string caseName(int quads, int atlases) {
    return std::to_string(quads) + "_quads_" + std::to_string(atlases) + "_atlas";
}

// Under callgrind: CALLGRIND_FRAMES frames of each kind of each case, one dump each.
int callgrindRun() {
    for (const auto& [quads, atlases] : CASES) {
        Scene scene(quads, atlases);
        for (const bool raw : {false, true}) {
            for (int i = 0; i < 2; ++i) raw ? rawFrame(scene) : engineFrame(scene);
            CALLGRIND_START_INSTRUMENTATION;
            for (int i = 0; i < CALLGRIND_FRAMES; ++i) raw ? rawFrame(scene) : engineFrame(scene);
            CALLGRIND_STOP_INSTRUMENTATION;
            const std::string part = (raw ? "raw_" : "engine_") + caseName(quads, atlases);
            CALLGRIND_DUMP_STATS_AT(part.c_str());
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--callgrind") == 0) return callgrindRun();
    {
        // Warm the caches and the clock so that the first measurement is not the slowest.
        Scene warm(500, 1);
        for (int i = 0; i < 200; ++i) engineFrame(warm);
    }
    std::map<std::string, std::pair<int, int>> drawCalls;  // engine draw calls, texture changes
    for (const auto& [quads, atlases] : CASES) {
        Scene scene(quads, atlases);
        // Enough frames per round for about 20 ms.
        const double once = std::max(0.01, timeFrames(scene, false, 5));
        const int frames = std::clamp(int(20 / once), 1, 2000);
        const auto runs = benchsupport::interleave(
            ROUNDS, [&] { return timeFrames(scene, false, frames); },
            [&] { return timeFrames(scene, true, frames); });
        const std::string name = caseName(quads, atlases);
        benchsupport::printComparison("engine_draw_" + name, runs, GOAL);
        drawCalls[name] = {scene.engine->drawCalls(), scene.textureChanges};
    }
    for (const auto& [name, calls] : drawCalls)
        std::printf("draw calls %s engine=%d texture_changes=%d\n", name.c_str(), calls.first, calls.second);
    std::fflush(stdout);
    auto counts = benchsupport::callgrindInstructions("--callgrind");
    if (counts.empty()) {
        std::printf("  instruction counts: valgrind is not installed or its run failed\n");
        return 0;
    }
    for (const auto& [quads, atlases] : CASES) {
        const std::string name = caseName(quads, atlases);
        const double value = double(counts["engine_" + name]), floor = double(counts["raw_" + name]);
        if (value > 0 && floor > 0)
            std::printf("bench engine_draw_%s_instructions value=%.3f floor=%.3f ratio=%.3f goal=%.1f\n",
                        name.c_str(), value / 1e6 / CALLGRIND_FRAMES, floor / 1e6 / CALLGRIND_FRAMES,
                        value / floor, GOAL);
    }
    std::printf("  instruction counts in millions per frame, callgrind, %d frames each\n", CALLGRIND_FRAMES);
    return 0;
}
