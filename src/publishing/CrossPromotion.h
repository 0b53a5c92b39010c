// Cross-promotion: the promotion feed (a resource naming one icon sheet and one link per promoted game),
// its entries on the native layer, and the more-games window with up to eight of them in a 4 x 2 grid.
// UI thread only.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/BitmapData.h"
#include "engine/DisplayObjectContainer.h"
#include "engine/Quad.h"
#include "resources/Res.h"

namespace dressup {

using runtime::Ref;

/// One promoted game on the native layer: a 256 x 256 tile of the shared sheet shown 116 units high through
/// a 111 x 113 window, opening its link when clicked.
class PromotionEntryNative : public engine::Sprite {
public:
    static constexpr int TILE = 256;
    static constexpr float SHOWN_HEIGHT = 116, WINDOW_WIDTH = 111, WINDOW_HEIGHT = 113, WINDOW_X = 6;

    /// Appends itself to the class-level list; the first entry ever made starts loading the sheet.
    /// `ownPicture` has no effect: every entry takes its tile from the shared sheet.
    PromotionEntryNative(std::string textureURL, std::string link, bool ownPicture);

    const std::string& link() const { return link_; }
    /// The tile once distributed (null before).
    engine::BitmapData* tile() const { return tile_.get(); }

    /// Every entry made so far, in order of creation.
    static const std::vector<Ref<PromotionEntryNative>>& entries() { return entries_; }
    static void resetForTests();

    const char* typeName() const override { return "PromotionEntryNative"; }

private:
    static void distribute(const engine::BitmapData& sheet);
    void showTile(Ref<engine::BitmapData> tile);
    void onClick();

    std::string textureURL_, link_;
    Ref<engine::BitmapData> tile_;
    static inline std::vector<Ref<PromotionEntryNative>> entries_;
    static inline bool sheetStarted_ = false;
};

/// The promotion feed as a resource (text). Announces completion only on success, after its entries have
/// their tiles; errorCode other than 0, a body that is not JSON, a body over 1 MiB or a sheet that does
/// not load leave it silent.
class CrossPromotionConfig : public Res {
public:
    static constexpr std::size_t MAX_BODY_BYTES = 1024 * 1024;
    /// The most entries a feed makes: the window shows eight cells from offset 0, 4 or 8, so it never
    /// reaches past entry 15. Links beyond are dropped (logged); each entry costs a 256 x 256 tile.
    static constexpr std::size_t MAX_ENTRIES = 16;

    explicit CrossPromotionConfig(std::string path);

    std::vector<Ref<engine::DisplayObject>> dataProvider;
    int errorCode = -1;

    /// The entry factory.
    virtual Ref<engine::DisplayObject> createEntry(const std::string& textureURL, const std::string& link);
    void completeHandler(runtime::Event& event) override;
};

/// The feed type the frame requests: entries of the native layer.
class CPConfigNative : public CrossPromotionConfig {
public:
    static constexpr const char* PATH_TEMPLATE = "/ad/get-ad.php?i={0}&o={1}&l={2}&v={3}&c={4}";
    using CrossPromotionConfig::CrossPromotionConfig;

    /// The feed's address for this device (values percent-encoded).
    static std::string requestAddress();
    Ref<engine::DisplayObject> createEntry(const std::string& textureURL, const std::string& link) override;
};

/// The more-games window on the native layer: a dimmer, the background with the title strip, the grid and
/// the close button. While on the stage every press on the native stage stops in its capture phase.
class CrossPromotionWindow : public engine::Sprite {
public:
    static constexpr int MAX_CELLS = 8;

    /// Throws std::runtime_error when the window's pictures are not embedded.
    CrossPromotionWindow();
    ~CrossPromotionWindow() override;

    /// Places the entries: eight cells at most, starting at offset 0, 4 or 8 drawn at random.
    void setDataProvider(const std::vector<Ref<engine::DisplayObject>>& dataProvider);
    /// As setDataProvider with a given random draw in [0, 1).
    void setDataProvider(const std::vector<Ref<engine::DisplayObject>>& dataProvider, double r);
    /// Fully opaque (the frame puts the window on top of the native stage first).
    void show();

    engine::Sprite* grid() const { return grid_.get(); }
    engine::Image* background() const { return background_.get(); }
    engine::Sprite* closeButton() const { return close_.get(); }
    engine::Quad* dimmer() const { return dimmer_.get(); }
    int startOffset() const { return offset_; }

    const char* typeName() const override { return "CrossPromotionWindow"; }

private:
    void onAdded();
    void onRemoved();
    void stopBlocking();

    Ref<engine::Quad> dimmer_;
    Ref<engine::Image> background_;
    Ref<engine::Sprite> grid_, close_;
    float backgroundWidth_ = 0, backgroundHeight_ = 0;
    int offset_ = 0;
    Ref<engine::DisplayObject> blockedStage_;
    std::vector<runtime::ListenerId> blockers_;
};

}  // namespace dressup
