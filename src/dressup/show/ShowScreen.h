// The show screen: the overlay of the game screen's show mode. It photographs the whole scene, hands the
// full-size picture to the sharing service, and shows a framed 720 x 1180 copy over a blurred copy of the
// screen, with save, share, more-games and close buttons, the gift box and (outside the Chinese world) the
// maker's logo. The bitmaps are allocated at the first photo and reused; only textures are replaced (and the
// old ones released). UI thread only.
#pragma once

#include <optional>

#include "dressup/controls/PushButton.h"
#include "engine/BitmapData.h"
#include "engine/MovieClip.h"
#include "engine/Quad.h"
#include "engine/TouchEvent.h"
#include "skin/SkinComponent.h"

namespace dressup {

class ShowScreen : public SkinComponent {
    DRESSUP_COMPONENT(ShowScreen, SkinComponent)

public:
    static constexpr const char* CLOSE = runtime::Event::CLOSE;
    static constexpr int PHOTO_WIDTH = 720, PHOTO_HEIGHT = 1180;
    /// The screen's place: TOP from the stage's top, ending at least FOOT above its foot, and, where it
    /// must move, EDGE from the stage's sides and below the banner.
    static constexpr float TOP = 45, FOOT = 30, EDGE = 8;
    /// The stage height those margins were set for; a taller stage shares what it adds above and below.
    static constexpr float DESIGN_HEIGHT = 800;
    /// The photo's texture scale (360 x 590 units) and its own scale on the screen.
    static constexpr float PHOTO_TEXTURE_SCALE = 2, PHOTO_SCALE = 1.011f;
    /// The backdrop's box blur, in pixels each way, one pass.
    static constexpr int BACKDROP_BLUR = 25;
    /// Between the lines of a caption that takes two (the English "More games"), in units.
    static constexpr float CAPTION_LEADING = -5;
    /// How long a pressed button stays grey.
    static constexpr double REENABLE_MS = 500;
    /// Where the alternative share picture lies in the share picture's atlas, in pixels.
    static constexpr float CN_SHARE_X = 895, CN_SHARE_Y = 352;

    Ref<PushButton> shareButton;
    Ref<PushButton> saveButton;
    Ref<PushButton> moreGamesButton;
    Ref<PushButton> closeButton;
    /// Marks the photo's top-left corner; taken out of the screen at construction.
    Ref<engine::DisplayObject> contentPlaceHolder;

    /// Takes the photo of the current engine's stage (the arguments are not used: the whole scene is
    /// photographed). Logged and skipped when no engine or render context is there.
    void setContent(engine::DisplayObject* stage, const engine::Rectangle& rect);

    /// Null before the first photo.
    engine::Image* photo() const { return photo_.get(); }
    engine::Image* backdrop() const { return backdrop_.get(); }
    engine::BitmapData* screenCopy() const { return screenCopy_.get(); }
    engine::BitmapData* photoBitmap() const { return photoBitmap_.get(); }
    /// The maker's logo (null in the Chinese world) and the gift box.
    engine::MovieClip* logo() const { return logo_.get(); }
    engine::MovieClip* giftBox() const { return giftBox_.get(); }

    void dispose() override;

protected:
    explicit ShowScreen(SkinSource source) : SkinComponent(std::move(source)) {}
    void setUp();

private:
    void onButton(PushButton& button, void (*action)());
    void onTouch(engine::TouchEvent& e);
    /// The usual placement (45 from the top, ending at least 30 above the stage's foot, centred); where that
    /// leaves a control off a narrow stage or under the banner, smaller and centred below the banner
    /// instead. Room left below (a tall phone) is shared between the top and the foot.
    /// Runs when the screen reaches the stage, at every photo and when the stage changes size.
    void layout();
    /// The screen's own pictures and buttons, without the backdrop, in its own space.
    engine::Rectangle contentBounds() const;
    void takePhoto();
    void fitPhoto(const engine::BitmapData& picture);
    void placeBackdrop();
    void useAlternativeSharePicture();

    engine::Point photoPosition_;
    Ref<engine::BitmapData> screenCopy_, photoBitmap_;
    Ref<engine::BitmapData> screenPicture_;  // the last read-back, as handed to sharing
    Ref<engine::Image> photo_, backdrop_;
    Ref<engine::MovieClip> logo_, giftBox_;
    runtime::ListenerId stageListener_ = 0;
};

/// Draws `source` scaled by s about its top-left corner and moved by (dx, dy) into the opaque `target`,
/// bilinear, cutting what overflows: the photo's fit, written for axis-aligned scaling of opaque pictures.
/// With `within` (whole target pixels) only the target pixels inside it are drawn, as the whole draw makes
/// them.
void drawScaledOpaque(const engine::BitmapData& source, float s, float dx, float dy,
                      engine::BitmapData& target, std::optional<engine::Rectangle> within = {});

}  // namespace dressup
