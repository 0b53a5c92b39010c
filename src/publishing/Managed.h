// Promotion buttons: the registry that keeps them hidden until the promotion list has arrived, and the gift
// boxes. UI thread only.
#pragma once

#include <functional>
#include <vector>

#include "engine/DisplayObject.h"
#include "engine/MovieClip.h"
#include "engine/TextureAtlas.h"

namespace dressup {

using runtime::Ref;

class Managed {
public:
    Managed() = delete;
    using Action = std::function<void()>;

    /// Gives the object the current default visibility; registers it with its actions and runs the one that
    /// matches (show when visible) and returns true, or returns false when it was registered before (the
    /// first actions stay).
    static bool add(Ref<engine::DisplayObject> object, Action onShow = {}, Action onHide = {});
    /// Sets the default and applies it, with the matching action, to every registered object.
    static void updateAll(bool visible);
    static bool defaultVisible() { return visible_; }
    static bool contains(const engine::DisplayObject* object);
    static void resetForTests();

private:
    struct Entry {
        Ref<engine::DisplayObject> object;
        Action onShow, onHide;
    };
    static void apply(Entry& entry);
    static void forgetReleased();
    static inline bool visible_ = false;
    static inline std::vector<Entry> entries_;
};

class GiftBox {
public:
    GiftBox() = delete;
    static constexpr float FPS = 24;

    /// A gift-box animation for the display engine (the promotion atlas's "giftbox" frames), playing on the
    /// engine's juggler; a touch beginning on it asks for more games. Registered with Managed, so it is
    /// hidden until the promotion list has arrived. Throws std::runtime_error without the promotion atlas.
    static Ref<engine::MovieClip> get();
    /// The default visibility of native gift boxes, applied to every one.
    static void updateAll(bool visible);
    static bool defaultVisible() { return visible_; }
    /// A native gift box (takes the default visibility; a click dispatches "showCrossPromotion").
    static Ref<engine::MovieClip> createNative();
    static void show();
    static void resetForTests();

private:
    static inline bool visible_ = false;
    static inline std::vector<Ref<engine::MovieClip>> natives_;
};

/// The display engine's promotion entry type: here only the factory of the gift-box animation.
class PromotionEntry {
public:
    PromotionEntry() = delete;
    static Ref<engine::MovieClip> createGiftBox();
};

/// The maker's logo button. create(screen, trigger): the logo atlas's "moviex instance" frames at 15 fps,
/// scale 0.5; a touch beginning on it opens the maker's portal with tracking parameters.
class TolviLogoForMultiPerpose {
public:
    TolviLogoForMultiPerpose() = delete;
    static constexpr const char* PORTAL_TEMPLATE = "/?utm_source={0}&utm_medium={1}-{2}&utm_campaign={3}";
    static Ref<engine::MovieClip> create(const std::string& screen, const std::string& trigger);
    /// The portal address the logo opens.
    static std::string portalAddress(const std::string& screen, const std::string& trigger);
};

/// The atlas of an embedded asset pair NAME (picture) + NAME.xml, made once and kept. Throws
/// std::runtime_error when the assets are missing.
Ref<engine::TextureAtlas> embeddedAtlas(const std::string& name);
/// A texture of an embedded picture, made once and kept. Throws std::runtime_error when missing.
Ref<engine::Texture> embeddedTexture(const std::string& name);
/// Forgets the textures made from embedded assets (tests).
void clearEmbeddedTextures();

}  // namespace dressup
