// The world map: the level menu. A tall picture of map sections scrolled vertically in a 614 x 1023 view
// fitted to the screen, opening on the bottom section; one building per level from the placement file (the
// lines beyond the levels give greyed buildings that take no touches), drifting clouds, animated elements
// and a high-cloud overlay. Tapping a building plays a click, shows a burst and opens the level's
// introduction bubble; the next touch anywhere closes it, and when that touch was on the bubble's start
// button, that bubble's level scene is pushed (buildings take no taps while the bubble closes). Popping the
// level restarts the map music and hides the banner.
// The map is a deferred scene that removes its entering picture itself once its private asset set has
// loaded; it has no back button. WorldMapMap2, the map the title opens, leaves the animated elements out.
// UI thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/MovieClip.h"
#include "engine/TouchEvent.h"
#include "kit/Layout.h"
#include "kit/ScrollContainer.h"
#include "kit/ToggleButton.h"
#include "resources/WorldMapAssets.h"
#include "scenes/DeferedScene.h"
#include "scenes/map/Bubble.h"
#include "scenes/map/CloudEffect.h"
#include "scenes/map/MapData.h"

namespace dressup {

class WorldMap : public DeferedScene {
public:
    static constexpr float SECTION_WIDTH = 614;
    static constexpr float SECTION_HEIGHT = 1023;
    /// Sections per row of the "worldmap" picture.
    static constexpr int GRID_COLUMNS = 3;
    /// The scene type that hosts a level, built with the level's folder name (a std::string) as its one
    /// parameter.
    static constexpr const char* LEVEL_SCENE = "DressupScene";
    static constexpr const char* MODE_MAP = "map";
    static constexpr const char* MODE_DIALOG = "dialog";
    static constexpr float HIT_AREA_SIZE = 150;
    static constexpr float CLICK_EFFECT_FPS = 40;
    static constexpr float CLICK_EFFECT_SCALE = 1.7f;
    static constexpr double CLOSE_SECONDS = 0.3;
    static constexpr float EFFECTS_SCALE = 1.124f;

    /// Map sections for that many levels: max(3, 1 + ceil(levels / 5)).
    static int sectionCount(int numLevels);

    /// The map over the embedded level list; it builds itself once its private asset set has loaded.
    WorldMap();
    /// The same over a given level list.
    explicit WorldMap(std::vector<MapLevel> levels);
    ~WorldMap() override;

    const std::vector<MapLevel>& gameC() const { return gameC_; }
    int numMaps() const { return numMaps_; }
    const std::string& mode() const { return mode_; }
    /// The scrolled content, the view around it and its fitted holder (null until built).
    engine::Sprite* ground() const { return ground_.get(); }
    kit::ScrollContainer* viewport() const { return viewport_.get(); }
    engine::Sprite* holder() const { return holder_.get(); }
    /// Section sprites, index 0 at the bottom (empty until built).
    const std::vector<Ref<engine::Sprite>>& maps() const { return maps_; }
    kit::ToggleGroup& toggleGroup() const { return *group_; }
    /// The building pictures and their hit areas, in placement order.
    const std::vector<Ref<engine::Image>>& buildings() const { return buildings_; }
    const std::vector<Ref<kit::Radio>>& hitAreas() const { return hitAreas_; }
    /// Made on first use.
    Bubble* bubble() const { return bubble_.get(); }
    engine::MovieClip* clickEffect() const { return clickEffect_.get(); }
    CloudEffect* clouds() const { return clouds_.get(); }
    WorldMapAssets& assets() const { return *assets_; }

    /// Adds one building picture and its hit area at a placement point (origin bottom-left, y upwards);
    /// returns the picture. A disabled building is greyed and its hit area takes no touches.
    engine::Image* addBuilding(const std::string& name, float x, float y, bool enabled = true);
    /// The same with the coordinates as text, read as decimal numbers.
    engine::Image* addBuilding(const std::string& name, const std::string& x, const std::string& y,
                               bool enabled = true);
    /// Pushes the level scene for a level's folder (the one the start button's tap made and started
    /// loading, when it is that level's), hiding the map; logs when that scene type is not available in
    /// this build.
    void switchScene(const std::string& game, const std::string& res);
    /// The stack's pop, then the map music from its start and the banner hidden.
    void popScene(bool dispose = true) override;

    void dispose() override;
    const char* typeName() const override { return "WorldMap"; }

protected:
    /// The map has no back button and waits for nothing.
    void addBackFunction() override {}
    /// Puts the looping animated elements on the map.
    virtual void addMapEffects();

private:
    /// Makes the level's scene and starts its loading while the bubble closes; switchScene() takes it.
    void prepareLevel(int level);
    /// Disposes a prepared scene that was not pushed.
    void dropPreparedLevel();
    void build();
    void buildGround();
    void buildViewport();
    /// Fits the view to the stage: as the map's Part places it where that shows the whole view, else the
    /// map's whole width across the stage with a view as tall as the stage. Keeps the scroll position.
    void layoutViewport();
    /// Buildings take touches only while no bubble is open (any touch then closes the bubble).
    void setBuildingsTouchable(bool on);
    void addBuildingsAndClouds();
    void addCirrus();
    void onSelect();
    void onTouch(engine::TouchEvent& event);
    void close(const std::string& touchedName);

    std::vector<MapLevel> gameC_;
    int numMaps_;
    std::string mode_ = MODE_MAP;
    bool closing_ = false;  ///< the bubble is shrinking away
    Ref<WorldMapAssets> assets_;
    Ref<engine::Sprite> ground_, holder_;
    Ref<kit::ScrollContainer> viewport_;
    std::vector<Ref<engine::Sprite>> maps_;
    Ref<kit::ToggleGroup> group_ = runtime::make<kit::ToggleGroup>();
    std::vector<Ref<engine::Image>> buildings_;
    std::vector<Ref<kit::Radio>> hitAreas_;
    Ref<Bubble> bubble_;
    Ref<BaseScene> prepared_;  // the level scene loading behind the bubble's closing
    std::string preparedRes_;
    Ref<engine::MovieClip> clickEffect_;
    Ref<CloudEffect> clouds_;
};

/// The map the title opens: the world map without the animated elements.
class WorldMapMap2 : public WorldMap {
public:
    using WorldMap::WorldMap;
    const char* typeName() const override { return "WorldMapMap2"; }

protected:
    void addMapEffects() override {}
};

}  // namespace dressup
