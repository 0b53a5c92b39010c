// The heroine: her body picture, the items she wears as layers above it (one per slot key, pixel-precise to
// the touch), the live camera face laid over her face through the head mask, and the sparkle that sweeps
// up over her at every dressing. Children, bottom to top: the body sprite `heroC`, the layers, the sparkle.
// Layer positions count from 0 directly above the body. UI thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "dressup/avatar/PixelPerfactImage.h"
#include "dressup/catalogue/Catalogue.h"
#include "dressup/inventory/Inventory.h"
#include "dressup/inventory/LayeredModel.h"
#include "dressup/show/CameraVideo.h"
#include "engine/particles/ParticleSystem.h"
#include "skin/SkinComponent.h"

namespace dressup {

/// The head mask: its picture (whose opaque pixels shape the camera face) and its top-left in pixels of
/// the body picture.
struct MaskLayer {
    Ref<engine::BitmapData> bitmapData;
    float x = 0, y = 0;
};

class Avatar : public SkinComponent, public LayeredModel {
    DRESSUP_COMPONENT(Avatar, SkinComponent)

public:
    static constexpr const char* CARTOON = "cartoon";
    static constexpr const char* CAMERA = "camera";
    static constexpr const char* FACE = "face";
    /// Level pictures are made at this many pixels per unit.
    static constexpr float SCALE_FACTOR = 1.6f;
    static constexpr const char* HERO_TEXTURE = "hero";
    /// The main module's built-in head mask and dressing sparkle (effect description and particle picture).
    static constexpr const char* BUILT_IN_MASK = "headmask";
    static constexpr const char* SPARKLE_EFFECT = "dressEff1.pex";
    static constexpr const char* SPARKLE_TEXTURE = "dressEff1";
    /// The sweep: the emitter starts at SPARKLE_START_Y and climbs SPARKLE_STEP per frame for each running
    /// step until it reaches 0.
    static constexpr float SPARKLE_X = 60, SPARKLE_START_Y = 800, SPARKLE_STEP = 10;

    /// The body sprite: the body picture and, while a camera face is shown, the face directly above it.
    Ref<engine::Sprite> heroC;
    /// The layer of each occupied slot key.
    std::map<std::string, Ref<PixelPerfactImage>> partDic;
    /// Slot keys of the default items: their layers can be replaced but never taken off.
    std::vector<std::string> figParts;
    /// The face-mode cycle ("cartoon", then "1" with two cameras or more, "0" with one or more; "face" at
    /// position 1 after the first snap) and its counter.
    std::vector<std::string> faceArr;
    int currentCamera = 0;
    /// The camera in use: "1" or "0".
    std::string cameraID = "1";
    /// The camera face, made on the first switch to a live camera.
    Ref<CameraVideo> video;

    /// Dresses an item in its slot (fig: the slot becomes fixed first). The slot's current item of the same
    /// name changes nothing; otherwise the new layer goes on top, the slot's old layer is taken off, a click
    /// plays and the sparkle sweeps. An item without a registered texture is logged and not dressed.
    void updatePart(const std::string& slotKey, const ItemRecord& item, bool fig = false);
    /// Takes off the layer at a position; false (and nothing changes) for a fixed slot or a position that no
    /// slot holds.
    bool removeItem(int position);
    /// Moves the layer named like each inventory row to that row's position.
    void updateOrder(const Inventory& inventory);
    /// Puts the named layers at positions 0, 1, ... in that order (names not worn are passed over).
    void orderLayers(const std::vector<std::string>& names);
    /// The layer position of a worn item, or -1.
    int layerOf(const std::string& name) const;
    /// Whether the item worn in that slot may be taken off.
    bool isFixed(const std::string& slotKey) const;

    /// Shows a worn item in a palette entry's colours (0: its own), through a colour matrix on its layer.
    /// Nothing for an item that is not worn.
    void setLayerColour(const std::string& name, int entry);
    /// The palette entry a worn item is shown in (0 when not recoloured or not worn).
    int layerColour(const std::string& name) const;
    /// Moves the head mask to the catalogue's place; none leaves it where it is.
    void updateMaskPosition(const std::optional<engine::Point>& position);

    /// Switches the face: "cartoon" takes the camera face off, "face" freezes it where it is, "camera"
    /// shows the named camera ("1" mirrored) through the mask. Nothing when both equal the current ones.
    void setFaceMode(const std::string& mode = CAMERA, const std::string& camera = "1");
    /// The next mode of the cycle; always "cartoon" when no camera is listed.
    void setNextFaceMode();
    /// Freezes the camera face and puts "face" into the cycle after "cartoon".
    void snapFace();

    /// "" before the body is there, then "cartoon", "camera" or "face".
    const std::string& faceMode() const { return faceMode_; }
    const MaskLayer& maskLayer() const { return maskLayer_; }
    /// Replaces the head-mask picture (null keeps the current one), keeping its position.
    void setMaskLayer(Ref<engine::BitmapData> bitmap);

    int numLayers() const override;
    std::string layerName(int position) const override;
    /// The layer at a position, or null.
    PixelPerfactImage* layerAt(int position) const;

    /// Where her hands and feet are on the body picture, in the space of `target`; empty before the body is
    /// there. Overlays placed near her (the tutorial cat) leave these visible.
    std::vector<engine::Rectangle> handsAndFeet(const engine::DisplayObject* target) const;

    /// Ends the dressing sparkle at once, its particles gone (the photo shows her as dressed, without it).
    void endTransientEffects();
    /// The dressing sparkle (null before the first dressing) and how many sweep steps run.
    engine::ParticleSystem* sparkle() const { return sparkle_.get(); }
    int runningSweepSteps() const { return static_cast<int>(sweepSteps_.size()); }

    void dispose() override;

protected:
    explicit Avatar(SkinSource source) : SkinComponent(std::move(source)) {}
    void setUp();

private:
    /// Child index of layer position 0.
    static constexpr int FIRST_LAYER = 1;
    int layerEnd() const;
    void addLayer(const Ref<PixelPerfactImage>& layer);
    void onLayerTouch(PixelPerfactImage* layer, engine::TouchEvent& event);
    void runSparkle();
    void applyFaceMode();
    static Ref<engine::BitmapData> builtInMask();

    std::string faceMode_;
    MaskLayer maskLayer_;
    std::map<const PixelPerfactImage*, runtime::ListenerId> layerListeners_;
    std::map<std::string, int> colours_;
    Ref<engine::ParticleSystem> sparkle_;
    bool sweeping_ = false;
    std::vector<runtime::ListenerId> sweepSteps_;
};

}  // namespace dressup
