#include "dressup/show/ShowScreen.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "dressup/controls/ControlsFixture.h"
#include "engine/Painter.h"
#include "publishing/ShareUtil.h"
#include "runtime/Capabilities.h"
#include "runtime/Clock.h"
#include "runtime/Config.h"
#include "runtime/Timers.h"
#include "system/SystemUtil.h"

using dressup::ShowScreen;
using engine::BitmapData;
using runtime::Ref;

namespace {

constexpr std::uint32_t GREEN = 0xFF00FF00, RED = 0xFFFF0000, YELLOW = 0xFFFFFF00;
constexpr float BAND = 100;  // width of the coloured bands along the scene's edges, in pixels

// The show screen on the game's GUI package, over an engine whose stage measures its viewport in pixels,
// with a software renderer to photograph through.
class ShowScreenTest : public controlstest::ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        surface = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        engine::setRenderContext(renderer);
        saveDir = appDir / "saved";
        runtime::config().saveDir = saveDir.string();
        runtime::clock::useVirtualTime(true);
        dressup::ShareUtil::resetForTests();
        registerLogoAtlas();
    }
    // The main module's logo atlas, which the maker's logo plays.
    static void registerLogoAtlas() {
        std::vector<std::uint32_t> pixels(8 * 8, 0xFF0000FFu);
        const auto png = runtime::encodePng(pixels.data(), 8, 8, true);
        const std::string xml =
            R"(<TextureAtlas imagePath="logo.png">)"
            R"(<SubTexture name="moviex instance_0001" x="0" y="0" width="8" height="8"/>)"
            R"(</TextureAtlas>)";
        runtime::EmbeddedAssets::add({"logo", "image", std::make_shared<const runtime::Bytes>(png)});
        runtime::EmbeddedAssets::add(
            {"logo.xml", "xml", std::make_shared<const runtime::Bytes>(xml.begin(), xml.end())});
    }
    void TearDown() override {
        if (show) show->dispose();
        dressup::ShareUtil::resetForTests();
        runtime::config().saveDir.clear();
        runtime::capabilities().language = "en-US";
        dressup::SystemUtil::resetForTests();
        ControlsTest::TearDown();
        engine::ConcreteTexture::forgetDeviceTextures(renderer);
        engine::setRenderContext(nullptr);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
        runtime::clock::useVirtualTime(false);
    }

    void build(const std::string& language = "en-US") {
        runtime::capabilities().language = language;
        dressup::SystemUtil::resetForTests();
        if (!guiLoaded) loadGuiPackage();
        if (HasFatalFailure() || IsSkipped()) return;
        guiLoaded = true;
        Ref<engine::DisplayObject> skin = guiPart("spr_game", "showScreen");
        ASSERT_TRUE(skin);
        show = dressup::make<ShowScreen>(skin);
    }

    // A green scene with red bands along the top and bottom and yellow ones along the sides, on a stage of
    // width x height units shown in as many pixels.
    void scene(int width, int height) {
        engine_->setViewPort({0, 0, float(width), float(height)});
        engine_->stage().setStageSize(float(width), float(height));
        const float w = float(width), h = float(height);
        auto quad = [&](float x, float y, float qw, float qh, std::uint32_t c) {
            auto q = runtime::make<engine::Quad>(qw, qh, c & 0xFFFFFF);
            q->setPosition(x, y);
            root->addChildAt(q, 0);
        };
        quad(0, h - BAND, w, BAND, RED);
        quad(0, 0, w, BAND, RED);
        quad(w - BAND, 0, BAND, h, YELLOW);
        quad(0, 0, BAND, h, YELLOW);
        quad(0, 0, w, h, GREEN);
    }

    void photograph() { show->setContent(&engine_->stage(), {}); }

    // Runs of a colour from both ends of a row or column of the photo bitmap.
    static std::pair<int, int> runsOfRow(const BitmapData& b, int y, std::uint32_t colour) {
        int left = 0, right = 0;
        while (left < b.width() && b.getPixel32(left, y) == colour) ++left;
        while (right < b.width() && b.getPixel32(b.width() - 1 - right, y) == colour) ++right;
        return {left, right};
    }
    static std::pair<int, int> runsOfColumn(const BitmapData& b, int x, std::uint32_t colour) {
        int top = 0, bottom = 0;
        while (top < b.height() && b.getPixel32(x, top) == colour) ++top;
        while (bottom < b.height() && b.getPixel32(x, b.height() - 1 - bottom) == colour) ++bottom;
        return {top, bottom};
    }

    std::filesystem::path saveDir;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    Ref<ShowScreen> show;
    bool guiLoaded = false;
};

}  // namespace

// The photo shows the whole screen, never cut: a screen narrower than 720:1180 fills the photo's height with
// equal margins left and right (a blurred copy fills them); a wider one fills its width with margins above
// and below.
TEST_F(ShowScreenTest, PhotoShowsTheWholeScreenWithEqualMargins) {
    build();
    if (IsSkipped() || HasFatalFailure()) return;
    const struct {
        int width, height;
        bool marginsBeside;
    } screens[] = {{540, 960, true}, {768, 1024, false}, {1080, 2340, true}};
    for (const auto& screen : screens) {
        root->removeChildren(0, -1, true);
        scene(screen.width, screen.height);
        photograph();
        const BitmapData& photo = *show->photoBitmap();
        ASSERT_EQ(photo.width(), 720);
        ASSERT_EQ(photo.height(), 1180);
        const float s = std::min(720.0f / screen.width, 1180.0f / screen.height);
        const int band = int(BAND * s);
        const int margin =
            screen.marginsBeside ? int((720 - screen.width * s) / 2) : int((1180 - screen.height * s) / 2);
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        if (screen.marginsBeside) {
            // Top and bottom bands whole; the side bands whole just inside the margins.
            const auto [top, bottom] = runsOfColumn(photo, 360, RED);
            EXPECT_NEAR(top, band, 2);
            EXPECT_NEAR(bottom, band, 2);
            EXPECT_EQ(photo.getPixel32(margin + band / 2, 590), YELLOW);
            EXPECT_EQ(photo.getPixel32(719 - margin - band / 2, 590), YELLOW);
        } else {
            const auto [left, right] = runsOfRow(photo, 590, YELLOW);
            EXPECT_NEAR(left, band, 2);
            EXPECT_NEAR(right, band, 2);
            EXPECT_EQ(photo.getPixel32(360, margin + band / 2), RED);
            EXPECT_EQ(photo.getPixel32(360, 1179 - margin - band / 2), RED);
        }
        // The shared picture is the whole screen at full size and unblurred.
        const BitmapData* picture = dressup::ShareUtil::picture();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width(), screen.width);
        EXPECT_EQ(picture->height(), screen.height);
        EXPECT_EQ(picture->getPixel32(int(BAND) - 1, screen.height / 2), YELLOW);
        EXPECT_EQ(picture->getPixel32(int(BAND), screen.height / 2), GREEN);
        // The backdrop is the blurred screen at one stage height.
        EXPECT_NE(show->screenCopy()->getPixel32(int(BAND), screen.height / 2), GREEN);
        EXPECT_NEAR(show->backdrop()->texture()->height(), float(screen.height), 0.01);
    }
}

// The margins hold the picture scaled to cover the photo and blurred as a whole, the picture itself drawn
// whole over it; the backdrop is the whole picture blurred. Also where the margins are so wide that their
// blur reaches from one into the other.
TEST_F(ShowScreenTest, PhotoMarginsAreTheBlurredCoveringPicture) {
    build();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const auto& [width, height] : {std::pair{540, 960}, std::pair{768, 1024}, std::pair{8, 1000}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        root->removeChildren(0, -1, true);
        scene(width, height);
        for (int i = 0; i < 30; ++i) {  // detail for the blur to spread
            auto q = runtime::make<engine::Quad>(float(width) / 7, float(height) / 11,
                                                 0x102030u * std::uint32_t(i + 1));
            q->setPosition(float(i * 37 % width), float(i * 71 % height));
            root->addChild(q);
        }
        photograph();
        const BitmapData& picture = *dressup::ShareUtil::picture();
        const float w = float(width), h = float(height);
        const float cover = std::max(720 / w, 1180 / h), whole = std::min(720 / w, 1180 / h);
        BitmapData expected(720, 1180, false, 0xFF000000u);
        dressup::drawScaledOpaque(picture, cover, (720 - cover * w) / 2, (1180 - cover * h) / 2, expected);
        expected.applyBoxBlur(ShowScreen::BACKDROP_BLUR, ShowScreen::BACKDROP_BLUR);
        dressup::drawScaledOpaque(picture, whole, (720 - whole * w) / 2, (1180 - whole * h) / 2, expected);
        EXPECT_EQ(show->photoBitmap()->pixels(), expected.pixels());
        auto backdrop = picture.clone();
        backdrop->applyBoxBlur(ShowScreen::BACKDROP_BLUR, ShowScreen::BACKDROP_BLUR);
        EXPECT_EQ(show->screenCopy()->pixels(), backdrop->pixels());
    }
}

TEST_F(ShowScreenTest, SecondPhotoReplacesTexturesAndReusesBitmaps) {
    build();
    if (IsSkipped() || HasFatalFailure()) return;
    root->addChild(show);
    scene(540, 960);
    photograph();
    Ref<engine::Image> firstPhoto(show->photo());
    Ref<engine::Texture> firstPhotoTexture(firstPhoto->texture()), firstBackdrop(show->backdrop()->texture());
    BitmapData* copy = show->screenCopy();
    BitmapData* photoBitmap = show->photoBitmap();
    EXPECT_EQ(firstPhotoTexture->width(), 360);
    EXPECT_EQ(firstPhotoTexture->height(), 590);
    EXPECT_FLOAT_EQ(firstPhoto->scaleX(), ShowScreen::PHOTO_SCALE);
    EXPECT_TRUE(show->visible());
    const BitmapData* shared = dressup::ShareUtil::picture();

    photograph();
    // Sharing's copy is refilled in place while nothing else holds it.
    EXPECT_EQ(dressup::ShareUtil::picture(), shared);
    EXPECT_NE(show->photo(), firstPhoto.get());
    EXPECT_EQ(firstPhoto->parent(), nullptr);
    EXPECT_TRUE(firstPhotoTexture->root()->isDisposed());
    EXPECT_TRUE(firstBackdrop->root()->isDisposed());
    EXPECT_FALSE(show->backdrop()->texture()->root()->isDisposed());
    EXPECT_EQ(show->screenCopy(), copy);
    EXPECT_EQ(show->photoBitmap(), photoBitmap);
    // After a lost context the photo is uploaded again from the photo bitmap.
    engine::ConcreteTexture::forgetDeviceTextures(renderer);
    EXPECT_EQ(show->photo()->texture()->root()->readSourcePixels(), photoBitmap->pixels());
    // Backdrop lowest, the photo right above it, the buttons above the photo.
    EXPECT_EQ(show->getChildIndex(show->backdrop()), 0);
    EXPECT_EQ(show->getChildIndex(show->photo()), 1);
    EXPECT_GT(show->getChildIndex(show->saveButton.get()), 1);
    // The backdrop covers the stage from its top-left corner.
    const engine::Rectangle b = show->backdrop()->getBounds(&engine_->stage());
    EXPECT_NEAR(b.x, 0, 0.5);
    EXPECT_NEAR(b.y, 0, 0.5);
    EXPECT_NEAR(b.height, 960, 0.5);

    // A shared picture somebody still holds is left as it is: the next photo gets a new one.
    Ref<BitmapData> held(dressup::ShareUtil::picture());
    const auto before = held->pixels();
    photograph();
    EXPECT_NE(dressup::ShareUtil::picture(), held.get());
    EXPECT_EQ(held->pixels(), before);
}

TEST_F(ShowScreenTest, ButtonsByLanguage) {
    for (const char* language : {"zh-CN", "en-US"}) {
        SCOPED_TRACE(language);
        const bool cn = std::string(language) == "zh-CN";
        if (show) show->dispose();
        dressup::Managed::resetForTests();
        build(language);
        if (IsSkipped() || HasFatalFailure()) return;
        auto* shareImage = dynamic_cast<engine::Image*>(show->shareButton->getChildAt(0));
        ASSERT_NE(shareImage, nullptr);
        auto* region = dynamic_cast<engine::SubTexture*>(shareImage->texture());
        ASSERT_NE(region, nullptr);
        const float scale = region->parent()->scale();
        EXPECT_EQ(region->region().x == 895 / scale && region->region().y == 352 / scale, cn);
        EXPECT_EQ(show->moreGamesButton->visible(), !cn);  // Chinese: hidden until the promotion list
        EXPECT_EQ(dressup::Managed::contains(show->moreGamesButton.get()), cn);
        EXPECT_TRUE(show->shareButton->visible());
        EXPECT_EQ(show->logo() != nullptr, !cn);
        if (show->logo()) {
            EXPECT_EQ(show->logo()->x(), 55);
            EXPECT_EQ(show->logo()->y(), 600);
        }
        for (auto* button : {show->saveButton.get(), show->moreGamesButton.get()}) {
            ASSERT_TRUE(button->labelField);
            EXPECT_EQ(button->labelField->fontSize(), 22);
        }
        EXPECT_EQ(show->saveButton->labelField->text(), "保存");
        EXPECT_EQ(show->moreGamesButton->labelField->text(), "更多游戏");
        EXPECT_EQ(show->getChildByName("contentPlaceHolder"), nullptr);
        ASSERT_NE(show->giftBox(), nullptr);
        EXPECT_EQ(show->giftBox()->parent(), show.get());
        EXPECT_FLOAT_EQ(show->giftBox()->scaleX(), 0.6f);
    }
}

// Only the close button closes; touching the photo, the backdrop or the other buttons does not.
TEST_F(ShowScreenTest, OnlyTheCloseButtonCloses) {
    build();
    if (IsSkipped() || HasFatalFailure()) return;
    scene(480, 800);
    root->addChild(show);
    photograph();
    int closes = 0;
    show->addEventListener(ShowScreen::CLOSE, [&](runtime::Event&) { ++closes; });
    const engine::Point photo = centreOf(*show->photo());
    const engine::Rectangle shown = show->getBounds(nullptr);
    for (engine::Point p :
         {photo, engine::Point{shown.x + 2, shown.bottom() - 2}, centreOf(*show->shareButton)}) {
        tap(p.x, p.y);
        frames(2);
    }
    EXPECT_EQ(closes, 0);
    const engine::Point close = centreOf(*show->closeButton);
    tap(close.x, close.y);
    EXPECT_EQ(closes, 1);
}

// Each press acts, even while the button is grey, and the button comes back 500 ms later.
TEST_F(ShowScreenTest, SaveTwiceWithinHalfASecondSavesTwice) {
    build();
    if (IsSkipped() || HasFatalFailure()) return;
    scene(480, 800);
    root->addChild(show);
    photograph();
    const engine::Point save = centreOf(*show->saveButton);
    tap(save.x, save.y);
    frames(30);
    EXPECT_FALSE(show->saveButton->enabled);
    tap(save.x, save.y);
    EXPECT_EQ(countConsole("/savelocal"), 2u);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(saveDir))
        files += entry.path().extension() == ".png";
    EXPECT_EQ(files, 2u);
    runtime::clock::setVirtualTime(runtime::getTimer() + ShowScreen::REENABLE_MS + 1);
    runtime::timers::runDue(runtime::getTimer());
    EXPECT_TRUE(show->saveButton->enabled);
}

// The screen lays itself out when it first reaches the stage: 45 units down, uniform scale, centred, ending
// 30 units above the stage's bottom when it would reach below it.
TEST_F(ShowScreenTest, LayoutOnFirstReachingTheStage) {
    build();
    if (IsSkipped() || HasFatalFailure()) return;
    scene(480, 700);
    const float top = 45 + show->getBounds(nullptr).y;  // where the skin's top lands at y = 45
    root->addChild(show);
    const engine::Rectangle b = show->getBounds(&engine_->stage());
    EXPECT_EQ(show->y(), 45);
    EXPECT_FLOAT_EQ(show->scaleX(), show->scaleY());
    EXPECT_LT(show->scaleY(), 1);
    EXPECT_NEAR(b.height, 700 - top - 30, 0.5);
    EXPECT_NEAR(show->x(), 480 * (1 - show->scaleX()) / 2, 0.01);
}

// At the design size the screen keeps its place, 45 down. The narrow stages of tall phones (9:16, 19.5:9,
// 21:9) shrink it to their width and share the room left below evenly above and below it; a stage taller
// than the design's shares what it adds.
TEST_F(ShowScreenTest, RoomLeftBelowIsSharedAboveAndBelow) {
    build();
    if (IsSkipped() || HasFatalFailure()) return;
    const engine::Rectangle own = show->getBounds(nullptr);  // the skin, unplaced
    scene(480, 800);
    root->addChild(show);
    EXPECT_EQ(show->y(), 45);
    EXPECT_FLOAT_EQ(show->scaleY(), 1);
    const float designAbove = 45 + own.y, designBelow = 800 - 45 - own.bottom();
    struct Stage {
        int width, height;
    };
    for (const Stage stage : {Stage{450, 800}, Stage{369, 800}, Stage{343, 800}, Stage{480, 1040}}) {
        SCOPED_TRACE(std::to_string(stage.width) + "x" + std::to_string(stage.height));
        scene(stage.width, stage.height);  // a new size lays the screen out again
        const engine::Rectangle b = show->getBounds(&engine_->stage());
        const float above = b.top(), below = float(stage.height) - b.bottom();
        EXPECT_GE(b.left(), 0);
        EXPECT_LE(b.right(), float(stage.width));
        if (stage.width < 480) {
            EXPECT_NEAR(above, below, 1.5);  // the design's 29 and 30 of margin, plus half the room each
            EXPECT_GE(above, designAbove);
        } else {
            EXPECT_NEAR(above - designAbove, (stage.height - 800) / 2.0, 0.5);
            EXPECT_NEAR(below - designBelow, (stage.height - 800) / 2.0, 0.5);
        }
    }
}

namespace {

// The photo's fit computed pixel by pixel: each target pixel centre taken back to the source and mixed
// bilinearly from its four nearest source pixels, weights in 1/256, across then down.
BitmapData referenceFit(const BitmapData& source, float s, float dx, float dy, int width, int height) {
    BitmapData target(width, height, false, 0xFF102030u);
    auto axis = [s](float offset, int sourceSize, int targetSize, int i, int& a, int& b, std::uint32_t& w) {
        const int begin = std::clamp(int(std::ceil(offset - 0.5f)), 0, targetSize);
        const int end =
            std::clamp(int(std::floor(offset + s * float(sourceSize) - 0.5f)) + 1, begin, targetSize);
        if (i < begin || i >= end) return false;
        const float p = std::max(0.0f, (float(i) + 0.5f - offset) / s - 0.5f);
        a = std::min(int(p), sourceSize - 1);
        b = std::min(a + 1, sourceSize - 1);
        w = std::uint32_t((p - float(a)) * 256);
        return true;
    };
    auto mix = [](std::uint32_t p, std::uint32_t q, std::uint32_t w) {
        std::uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8)
            out |= (((p >> shift & 0xFF) * (256 - w) + (q >> shift & 0xFF) * w) >> 8) << shift;
        return out;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            int x0, x1, y0, y1;
            std::uint32_t wx, wy;
            if (!axis(dx, source.width(), width, x, x0, x1, wx) ||
                !axis(dy, source.height(), height, y, y0, y1, wy))
                continue;
            const std::uint32_t top = mix(source.getPixel32(x0, y0), source.getPixel32(x1, y0), wx);
            const std::uint32_t bottom = mix(source.getPixel32(x0, y1), source.getPixel32(x1, y1), wx);
            target.setPixel32(x, y, mix(top, bottom, wy));
        }
    return target;
}

}  // namespace

TEST(PhotoFit, MatchesPlainBilinearSampling) {
    // Enlarged and reduced, cut on both axes, and placed so that part of the target stays uncovered.
    const struct {
        int sourceW, sourceH;
        float s, dx, dy;
    } cases[] = {{27, 48, 36.0f / 27, 0, -2.5f},
                 {54, 96, 36.0f / 54, 0, -2.0f},
                 {64, 48, 59.0f / 48, -1.25f, 0},
                 {20, 30, 0.75f, 5.5f, 3.25f}};
    for (const auto& c : cases) {
        BitmapData source(c.sourceW, c.sourceH, false);
        for (int y = 0; y < c.sourceH; ++y)
            for (int x = 0; x < c.sourceW; ++x)
                source.setPixel32(x, y, std::uint32_t(x * 7919 + y * 104729) * 2654435761u);
        BitmapData actual(36, 59, false, 0xFF102030u);
        dressup::drawScaledOpaque(source, c.s, c.dx, c.dy, actual);
        const BitmapData expected = referenceFit(source, c.s, c.dx, c.dy, 36, 59);
        EXPECT_EQ(actual.pixels(), expected.pixels()) << c.sourceW << " x " << c.sourceH << " by " << c.s;
        // Within a part of the target, that part alone, as the whole draw makes it.
        const engine::Rectangle part{-3, 40, 20, 30};
        BitmapData clipped(36, 59, false, 0xFF405060u);
        dressup::drawScaledOpaque(source, c.s, c.dx, c.dy, clipped, part);
        int wrong = 0;
        for (int y = 0; y < 59; ++y)
            for (int x = 0; x < 36; ++x)
                wrong += clipped.getPixel32(x, y) !=
                         (part.contains(float(x), float(y)) && expected.getPixel32(x, y) != 0xFF102030u
                              ? expected.getPixel32(x, y)
                              : 0xFF405060u);
        EXPECT_EQ(wrong, 0) << c.sourceW << " x " << c.sourceH << " by " << c.s;
    }
}
