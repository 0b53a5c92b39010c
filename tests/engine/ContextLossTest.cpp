/*
 * Draws a bitmap through an Engine, simulates the loss of the GPU context and draws again,
 * checking that the texture is rebuilt from its bitmap. Recovery runs in a fixed order: restorers
 * first, then the CONTEXT3D_CREATE event, after which the engine asks for a redraw.
 */
#include <gtest/gtest.h>

#include "engine/ContextLoss.h"
#include "engine/Engine.h"
#include "engine/Quad.h"
#include "engine/RenderFixture.h"

namespace {

using namespace engine;
using runtime::make;

class ContextLossTest : public enginetest::RenderFixture {};

TEST_F(ContextLossTest, ResetRebuildsTexturesFromTheirSourcesRunsRestorersAndAnnounces) {
    auto bitmap = make<BitmapData>(10, 10, false, 0xFFFF0000u);
    auto image = make<Image>(Texture::fromBitmapData(bitmap));
    auto root = make<Sprite>();
    root->addChild(image);
    auto native = make<NativeStage>(200, 100, 200, 100);
    Engine engine([root] { return root; }, native, {0, 0, 200, 100});
    engine.start();
    engine.render(renderer_);
    EXPECT_EQ(screenPixel(5, 5), 0xFFFF0000u);

    // The source changes without an upload: only a rebuilt device texture shows it.
    bitmap->fillRect(bitmap->rect(), 0xFF00FF00u);
    int announced = 0, restored = 0;
    engine.addEventListener(CONTEXT3D_CREATE, [&](runtime::Event&) {
        ++announced;
        EXPECT_EQ(restored, 1);  // restorers run before the announcement
    });
    const RestorerId id = addContextRestorer([&] { ++restored; });
    simulateContextLoss();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(announced, 1);
    EXPECT_TRUE(engine.needsRedraw());
    engine.render(renderer_);
    EXPECT_EQ(screenPixel(5, 5), 0xFF00FF00u);

    // Removing the restorer by its id leaves the event listener in place, so a second loss is
    // still announced while the restorer's count stays at 1.
    removeContextRestorer(id);
    simulateContextLoss();
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(announced, 2);
}

}  // namespace
