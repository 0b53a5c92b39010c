// Replays a frame's recorded draw calls (engine::Painter::recordInto) through SDL alone: the floor that
// benchmarks hold the engine's own drawing against.
#pragma once

#include <SDL.h>

#include <vector>

#include "engine/Painter.h"

namespace benchsupport {

inline void replayBatches(SDL_Renderer* renderer, const std::vector<engine::RecordedBatch>& batches) {
    for (const auto& b : batches) {
        SDL_RenderSetClipRect(renderer, b.clip ? &*b.clip : nullptr);
        if (b.texture)
            SDL_SetTextureBlendMode(b.texture, b.blend);
        else
            SDL_SetRenderDrawBlendMode(renderer, b.blend);
        SDL_RenderGeometry(renderer, b.texture, b.vertices.data(), int(b.vertices.size()), b.indices.data(),
                           int(b.indices.size()));
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace benchsupport
