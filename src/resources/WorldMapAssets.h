// The pictures and atlases the main module embeds for the title, the world map and a few game-screen
// decorations, as one asset set: thirteen embedded assets registered under fixed names, loaded from the
// frame after the set is made (the pictures decode on the workers and are there one frame later), then
// textures by name and by name prefix across all of them, and frame animations. One shared instance serves
// the title and the game screen; the world map makes a private one. UI thread only.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/AssetManager.h"
#include "engine/MovieClip.h"

namespace dressup {

using runtime::Ref;

class WorldMapAssets : public runtime::RefCounted {
public:
    /// A registered name and the embedded asset it is made of.
    struct Asset {
        const char* name;
        const char* embedded;
    };
    /// The set, in loading order. The main module embeds each asset under its registered name.
    static constexpr std::array<Asset, 13> ASSETS{{
        {"worldmap", "worldmap"},
        {"Cirrus", "Cirrus"},
        {"animated", "animated"},
        {"animated.xml", "animated.xml"},
        {"clickEffect", "clickEffect"},
        {"clickEffect.xml", "clickEffect.xml"},
        {"indexBackground", "indexBackground"},
        {"index", "index"},
        {"index.xml", "index.xml"},
        {"cat_guide", "cat_guide"},
        {"cat_guide.xml", "cat_guide.xml"},
        {"blingbling", "blingbling"},
        {"blingbling.xml", "blingbling.xml"},
    }};
    static constexpr float DEFAULT_FPS = 24;

    /// The shared instance, made (and so loading) on first request.
    static WorldMapAssets& getInstance();
    /// Tests: drops the shared instance.
    static void resetForTests();

    /// A private set; it starts loading on the next frame by itself.
    WorldMapAssets();
    ~WorldMapAssets() override;
    WorldMapAssets(const WorldMapAssets&) = delete;
    WorldMapAssets& operator=(const WorldMapAssets&) = delete;

    /// Sets (replaces) the handler called once the set has loaded. A handler set after loading is never
    /// called. A set with an asset missing or broken (logged) never finishes loading.
    void onLoaded(std::function<void()> handler);
    bool isLoaded() const { return loaded_; }

    /// The asset manager holding the set (scale factor 1).
    engine::AssetManager& assetManager() const { return *manager_; }

    /// The texture of that name (a picture or an atlas region), or null.
    Ref<engine::Texture> getTexture(const std::string& name) const;
    /// Every texture whose name starts with prefix, in name order.
    std::vector<Ref<engine::Texture>> getTextures(const std::string& prefix) const;
    /// A frame animation of the frames of `name` (textures named name + "_" + four digits, in number
    /// order), at fps, already playing on the engine's animation clock. Throws std::invalid_argument when
    /// the set holds no such frames.
    Ref<engine::MovieClip> createAnimation(const std::string& name, float fps = DEFAULT_FPS) const;

    /// The frame rule on its own: from textures named anything, those that are frames of `name`.
    static std::vector<Ref<engine::Texture>> framesOf(const std::vector<Ref<engine::Texture>>& textures,
                                                      const std::string& name);

private:
    void load();
    /// The picture (a whole texture, an atlas's too) an asset of the set became; null when there is none.
    Ref<engine::Texture> pictureOf(const std::string& name) const;
    void onProgress(double progress);
    /// Names of the assets that did not become a texture or an atlas.
    std::vector<std::string> missingAssets() const;

    Ref<engine::AssetManager> manager_;
    std::function<void()> handler_;
    bool loaded_ = false;
};

}  // namespace dressup
