// A software renderer drawing into an ARGB8888 surface, set as the engine's render context for a test.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/Painter.h"
#include "engine/Texture.h"

namespace enginetest {

// Fixtures that override SetUp or TearDown must call these. TearDown also runs when an ASSERT in
// SetUp fails, hence its null checks.
class RenderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        engine::setRenderContext(renderer_);
    }
    void TearDown() override {
        // The order matters: device textures belong to the renderer and the renderer draws into
        // the surface, so each goes before what it depends on.
        engine::ConcreteTexture::forgetDeviceTextures(renderer_);
        engine::setRenderContext(nullptr);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    std::uint32_t screenPixel(int x, int y) const {
        // Pitch is in bytes, hence the division by 4 for 32-bit pixels. Valid x is 0 to 199, y 0
        // to 99.
        return static_cast<const std::uint32_t*>(surface_->pixels)[y * surface_->pitch / 4 + x];
    }
    void clearScreen(std::uint32_t rgb = 0x000000) {
        SDL_SetRenderDrawColor(renderer_, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF, 255);
        SDL_RenderClear(renderer_);
    }

    int width_ = 200, height_ = 100;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace enginetest
