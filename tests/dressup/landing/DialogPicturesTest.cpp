/*
 * Draws the how-to-play dialog and the alert through SDL's software renderer and checks single
 * pixels of the pictures. SetUp installs the renderer as the engine's render context and lays a
 * plain quad over the stage; the test then shows one dialog at a time, lets a frame pass and
 * photographs the stage. A pixel near the corner has to be darker than the quad's colour, while
 * one inside the card must not pass for dimmed.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dressup/avatar/AvatarFixture.h"
#include "dressup/dialogs/CustomAlert.h"
#include "dressup/landing/HowToPlay.h"
#include "engine/Fonts.h"
#include "engine/Painter.h"

namespace {

using dressup::CustomAlert;
using dressup::HowToPlay;
using runtime::make;
using runtime::Ref;

constexpr std::uint32_t BACKGROUND = 0xFF7FB8F0;

// The two dialogs on the game's GUI package drawn through a software renderer, over a plain background; the
// pictures go to the build folder's "shots" for a look, and their colours are checked where card and backdrop
// lie.
class DialogPicturesTest : public avatartest::AvatarFixture {
protected:
    void SetUp() override {
        AvatarFixture::SetUp();
        // The small surface only gives the software renderer a target to be created on; photograph
        // draws into its own 480 x 800 bitmap.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        engine::setRenderContext(renderer);
        const auto font = std::filesystem::path(DRESSUP_APP_DIR) / "fonts" / "wqy-microhei.ttc";
        if (std::filesystem::exists(font)) engine::Fonts::setDefaultFont(font.string(), 0);
        loadGuiPackage();
        // The mask drops the alpha byte: 0xFF7FB8F0 becomes the plain colour 0x7FB8F0.
        auto backdrop = make<engine::Quad>(480, 800, BACKGROUND & 0xFFFFFF);
        root->addChild(backdrop);
    }
    void TearDown() override {
        if (HowToPlay::instance) HowToPlay::instance->dispose();
        if (CustomAlert::instance) CustomAlert::instance->dispose();
        AvatarFixture::TearDown();
        // Order matters: the textures and the render context are let go while the renderer still
        // exists, and the surface goes last because the software renderer draws on it.
        engine::ConcreteTexture::forgetDeviceTextures(renderer);
        engine::setRenderContext(nullptr);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }

    /// The stage as drawn, also written to shots/NAME.png.
    Ref<engine::BitmapData> photograph(const std::string& name) {
        auto picture = make<engine::BitmapData>(480, 800, false, 0xFF000000);
        picture->draw(engine_->stage());
        const auto dir = std::filesystem::path(DRESSUP_APP_DIR).parent_path() / "shots";
        std::filesystem::create_directories(dir);
        const auto png = picture->encodePng();
        std::ofstream(dir / (name + ".png"), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return picture;
    }

    /// Whether a pixel is the background dimmed by the backdrop (darker in every channel).
    static bool dimmedBackground(std::uint32_t argb) {
        // Blue, green and red are compared in turn and alpha is left out. An equal channel already
        // means "not dimmed", so the bare background gives false.
        for (int shift : {0, 8, 16})
            if (((argb >> shift) & 0xFF) >= ((BACKGROUND >> shift) & 0xFF)) return false;
        return true;
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

TEST_F(DialogPicturesTest, HowToPlayAndTheAlertAreDrawnAsCardsOverADimmedScreen) {
    if (IsSkipped()) return;
    dressup::make<HowToPlay>(std::string("gui_lumo/spr_intro"));
    HowToPlay::show(*root);
    frames(1);
    auto howToPlay = photograph("howtoplay");
    EXPECT_TRUE(dimmedBackground(howToPlay->getPixel32(10, 10)));
    EXPECT_FALSE(dimmedBackground(howToPlay->getPixel32(240, 150))) << "the card lies in the middle";
    // Taken off so that it does not cover the alert in the second picture; the instance itself
    // lives on until TearDown disposes it.
    HowToPlay::instance->removeFromParent();

    dressup::make<CustomAlert>(std::string("gui_lumo/spr_AlertAsset"));
    CustomAlert::show("你确认要退出游戏么？", "退出游戏", {});
    frames(1);
    auto alert = photograph("alert");
    EXPECT_TRUE(dimmedBackground(alert->getPixel32(10, 10)));
    EXPECT_FALSE(dimmedBackground(alert->getPixel32(240, 300)));
}

}  // namespace
