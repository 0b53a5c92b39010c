/*
 * Builds the scrolling world map once its assets have loaded and leads the player from a building
 * to its level. A tap selects a building's radio button, onSelect() opens the bubble and enters
 * dialog mode, and the next touch goes through onTouch() to close(), which shrinks the bubble and,
 * for the start button, opens the level. gameC_, buildings_, hitAreas_ and the toggle group share
 * one index order, so the selected index serves them all. close() prepares the level's scene while
 * the bubble shrinks, and switchScene() takes it over.
 */
#include "scenes/map/WorldMap.h"

#include <algorithm>
#include <any>
#include <cmath>
#include <stdexcept>

#include "engine/Stage.h"
#include "engine/TweenEngine.h"
#include "publishing/AdManager.h"
#include "resources/ResManager.h"
#include "runtime/Console.h"
#include "runtime/Sound.h"
#include "scenes/level/DressupScene.h"
#include "skin/SoundManager.h"
#include "system/Screen.h"

namespace dressup {

namespace {

/// The looping elements of the full map: frame name, frames per second, place in the effects holder
/// (y counted from the map's bottom).
struct MapElement {
    const char* frames;
    float fps;
    float x;
    // In the units of the effects holder, before EFFECTS_SCALE: on a map 3069 high, 2434 becomes y
    // = 3069 - 2434 = 635.
    float yFromBottom;
};

constexpr MapElement MAP_ELEMENTS[] = {
    {"tube", 24, 7, 2434},    {"镜纸", 12, 6, 2434},    {"海豚", 24, 165, 1582},  {"青蛙", 24, 330, 1380},
    {"云1", 6, 330, 1280},    {"云2", 6, 130, 880},     {"云3", 6, 440, 1080},    {"蜻蜓1", 24, 180, 550},
    {"蜻蜓2", 24, 180, 1880}, {"蝴蝶2", 24, 440, 2080}, {"蝴蝶1", 24, 380, 1180},
};

Ref<engine::Texture> requiredTexture(const WorldMapAssets& assets, const char* name) {
    auto texture = assets.getTexture(name);
    if (!texture) throw std::logic_error(std::string("the map texture \"") + name + "\" is missing");
    return texture;
}

void playClick(const Ref<Res>& sound) {
    SoundManager::playSound(SoundBytes{std::make_shared<const runtime::Bytes>(sound->data)}, 0, 0, 100);
}

}  // namespace

int WorldMap::sectionCount(int numLevels) {
    // One section for every five levels begun and one more, at least three: 10 levels give 3, 11
    // give 4. Dividing by 5.0 keeps the fraction that ceil needs.
    return std::max(3, 1 + static_cast<int>(std::ceil(numLevels / 5.0)));
}

WorldMap::WorldMap() : WorldMap(readMapLevels()) {}

// The section count reads the member gameC_, because the parameter has been moved from by then;
// gameC_ must therefore be declared before numMaps_.
WorldMap::WorldMap(std::vector<MapLevel> levels)
    : gameC_(std::move(levels)),
      numMaps_(sectionCount(static_cast<int>(gameC_.size()))),
      assets_(runtime::make<WorldMapAssets>()) {
    setName("worldMap");
    assets_->onLoaded([this] { build(); });
    group_->addEventListener(kit::ToggleGroup::CHANGE, [this](runtime::Event&) { onSelect(); });
    on<engine::TouchEvent>(engine::TouchEvent::TOUCH, [this](engine::TouchEvent& e) { onTouch(e); });
    SoundManager::initialize();
    SoundManager::playAmbient(SoundType{mapassets::MUSIC});
    // The level's music decodes while the player chooses a level (on the workers, or between the map's
    // frames in a page without them), not in the frame that starts the level.
    runtime::Sound::prefetchEmbedded(DressupScene::MUSIC);
}

WorldMap::~WorldMap() {
    // The callback captures this map, so it is taken away before a late load could call it.
    assets_->onLoaded({});
}

void WorldMap::build() {
    try {
        // The order is also the drawing order on the ground: sections, buildings, cloud shadows,
        // clouds, looping effects, cirrus. buildGround() comes first, because the viewport takes
        // ground_ as its child and the other steps add to it.
        buildGround();
        buildViewport();
        addBuildingsAndClouds();
        addMapEffects();
        addCirrus();
    } catch (const std::exception& e) {
        // The entering picture stays over what could be built.
        runtime::console(std::string("MAP: the world map cannot be built: ") + e.what());
        return;
    }
    removeLoading();
}

void WorldMap::buildGround() {
    ground_ = runtime::make<engine::Sprite>();
    ground_->setName("ground");
    const float height = SECTION_HEIGHT * float(numMaps_);
    // Clouds drift beyond the map's sides; clipped to the map, they never widen what the view lays out.
    ground_->setClipRect(engine::Rectangle{0, 0, SECTION_WIDTH, height});
    auto group = runtime::make<kit::LayoutGroup>(SECTION_WIDTH, std::floor(height));
    group->setName("sections");
    ground_->addChild(group);

    auto picture = requiredTexture(*assets_, "worldmap");
    maps_.assign(static_cast<std::size_t>(numMaps_), nullptr);
    float placed = 0;
    // From the highest index down, so section 0 ends up at the bottom: with three sections map2
    // lies at 0, map1 at 1023 and map0 at 2046.
    for (int i = numMaps_ - 1; i >= 0; --i) {
        auto section = runtime::make<engine::Sprite>();
        section->setName("map" + std::to_string(i));
        const engine::Rectangle region{float(i % GRID_COLUMNS) * SECTION_WIDTH,
                                       float(i / GRID_COLUMNS) * SECTION_HEIGHT, SECTION_WIDTH,
                                       SECTION_HEIGHT};
        if (region.right() <= picture->width() && region.bottom() <= picture->height())
            section->addChild(runtime::make<engine::Image>(engine::Texture::fromTexture(picture, region)));
        else
            runtime::console("MAP: the world map picture has no section " + std::to_string(i) +
                             ", it stays empty");
        section->setY(placed);
        placed += SECTION_HEIGHT;
        group->addChild(section);
        maps_[static_cast<std::size_t>(i)] = section;
    }
}

void WorldMap::buildViewport() {
    viewport_ = runtime::make<kit::ScrollContainer>(SECTION_WIDTH, SECTION_HEIGHT);
    viewport_->setName("viewport");
    viewport_->setHorizontalScrollPolicy(kit::ScrollPolicy::Off);
    viewport_->addChild(ground_);
    holder_ = runtime::make<engine::Sprite>();
    holder_->setName("mapHolder");
    holder_->addChild(viewport_);
    addChild(holder_);
    layoutViewport();
    // The bottom section, with the first levels, in view: 1023 x (numMaps - 1) with a view one section
    // high, the foot of the map with a view of another height.
    viewport_->setVerticalScrollPosition(std::max(0.0f, viewport_->maxVerticalScrollPosition()));
    addEventListener(engine::Stage::STAGE_RESIZE, [this](runtime::Event&) { layoutViewport(); });
}

void WorldMap::layoutViewport() {
    if (!holder_ || !viewport_) return;
    // Read before the size changes and set again at the end, limited to the new range, so a resize
    // keeps the player's place on the map.
    const float position = viewport_->verticalScrollPosition();
    // Back to the plain size first, so that the fit starts from the same state each time and not
    // from the last layout's result.
    holder_->setScale(1);
    viewport_->setSize(SECTION_WIDTH, SECTION_HEIGHT);
    Screen::fitBackground(*holder_, double(Screen::STAGE_WIDTH) / Screen::designW, 0, 0);
    const Rect shown = Screen::visibleStage();
    constexpr float ROUNDING = 0.5f;
    const bool whole = holder_->x() >= float(shown.x) - ROUNDING &&
                       holder_->x() + holder_->width() <= float(shown.x + shown.width) + ROUNDING &&
                       holder_->y() >= float(shown.y) - ROUNDING &&
                       holder_->y() + holder_->height() <= float(shown.y + shown.height) + ROUNDING;
    if (!whole) {
        // Other shapes: the whole width, scrolling over as much height as the stage shows.
        const float scale = float(shown.width) / SECTION_WIDTH;
        // In the map's own units: a stage 307 x 800 and a section 614 wide give a scale of 0.5 and
        // a view 1600 high, capped at the whole map's height.
        const float viewHeight = std::min(SECTION_HEIGHT * float(numMaps_), float(shown.height) / scale);
        viewport_->setSize(SECTION_WIDTH, viewHeight);
        holder_->setScale(scale);
        holder_->setPosition(float(shown.x), float(shown.y));
    }
    viewport_->setVerticalScrollPosition(
        std::min(position, std::max(0.0f, viewport_->maxVerticalScrollPosition())));
}

void WorldMap::setBuildingsTouchable(bool on) {
    // Areas beyond the last level stay untouchable even when the others are switched on.
    for (std::size_t i = 0; i < hitAreas_.size(); ++i) hitAreas_[i]->setTouchable(on && i < gameC_.size());
}

void WorldMap::addBuildingsAndClouds() {
    const auto places = readPlacement();
    for (std::size_t line = 0; line < places.size(); ++line) {
        const Placement& place = places[line];
        // The nth place line gets the nth level; with 12 places and 7 levels the last 5 are added
        // disabled.
        addBuilding(place.name, place.x, place.y, line < gameC_.size());
    }
    const std::size_t open = std::min(places.size(), gameC_.size());
    runtime::console("MAP: " + std::to_string(places.size()) + " buildings, " + std::to_string(open) +
                     " open to play, " + std::to_string(places.size() - open) + " greyed");
    if (places.size() < gameC_.size())
        runtime::console("MAP: " + std::to_string(gameC_.size() - places.size()) +
                         " levels have no building place and cannot be reached");
    clouds_ = runtime::make<CloudEffect>(numMaps_);
    ground_->addChild(Ref<engine::DisplayObject>(&clouds_->shadowLayer()));
    ground_->addChild(Ref<engine::DisplayObject>(&clouds_->cloudLayer()));
}

engine::Image* WorldMap::addBuilding(const std::string& name, float x, float y, bool enabled) {
    (void)name;
    // A place so near an edge that the building would stand partly off the map moves in to the edge, so
    // that every building can be seen whole.
    x = std::clamp(x, 0.0f, SECTION_WIDTH - HIT_AREA_SIZE);
    // Placements count y upwards from the bottom, the ground downwards from the top: on a map 3069
    // high, y 500 becomes 2569.
    const float groundY = std::clamp(SECTION_HEIGHT * float(numMaps_) - y, 0.0f,
                                     SECTION_HEIGHT * float(numMaps_) - HIT_AREA_SIZE);
    // Read before the push_back below, so the first building is number 1; its own texture and its
    // names carry that number.
    const std::string number = std::to_string(buildings_.size() + 1);

    // A level's own shop (its number and theme) where the set has one, else the common shop.
    Ref<engine::Texture> own = enabled ? assets_->getTexture("game_stand" + number) : nullptr;
    auto picture = runtime::make<engine::Image>(
        own ? own : requiredTexture(*assets_, enabled ? "game_stand" : "game_disabled"));
    picture->setName("buildingPicture" + number);
    picture->setScaleX(0.9f);
    picture->setScaleY(0.85f);
    picture->setTouchable(false);
    picture->setPosition(x, groundY);
    ground_->addChild(picture);

    // Practically invisible, but it takes touches.
    auto square = runtime::make<engine::Quad>(HIT_AREA_SIZE, HIT_AREA_SIZE, 0x0000FF);
    square->setAlpha(0.01f);
    auto hitArea = runtime::make<kit::Radio>(square);
    hitArea->setName("building" + number);
    hitArea->setTouchGroup(true);
    hitArea->setPosition(x, groundY);
    hitArea->setTouchable(enabled);
    // Disabled buildings join the group too, so its index stays the same as in buildings_ and
    // hitAreas_. The area goes on the ground after the picture and so lies over it.
    group_->addItem(hitArea);
    ground_->addChild(hitArea);

    buildings_.push_back(picture);
    hitAreas_.push_back(hitArea);
    return picture.get();
}

engine::Image* WorldMap::addBuilding(const std::string& name, const std::string& x, const std::string& y,
                                     bool enabled) {
    return addBuilding(name, placementNumber(x), placementNumber(y), enabled);
}

void WorldMap::addMapEffects() {
    auto effects = runtime::make<engine::Sprite>();
    effects->setName("mapEffects");
    // The effects lie over the buildings and would otherwise take their touches.
    effects->setTouchable(false);
    ground_->addChild(effects);
    effects->setScale(EFFECTS_SCALE);
    for (const MapElement& element : MAP_ELEMENTS) {
        // Caught for each element, so one without frames costs only itself, not the rest of the
        // map.
        try {
            auto clip = assets_->createAnimation(element.frames, element.fps);
            clip->setName(element.frames);
            clip->setLoop(true);
            clip->setPosition(element.x, SECTION_HEIGHT * float(numMaps_) - element.yFromBottom);
            effects->addChild(clip);
        } catch (const std::invalid_argument& e) {
            runtime::console(std::string("MAP: ") + e.what());
        }
    }
}

void WorldMap::addCirrus() {
    auto cirrus = runtime::make<engine::Image>(requiredTexture(*assets_, "Cirrus"));
    cirrus->setName("Cirrus");
    cirrus->setTouchable(false);
    cirrus->setScale(SECTION_HEIGHT / cirrus->height());
    ground_->addChild(cirrus);
}

void WorldMap::onSelect() {
    const int index = group_->selectedIndex();
    // A building tapped while the bubble closes belongs to the touch that closes it.
    if (index == -1 || closing_) return;
    runtime::console("MAP: building " + std::to_string(index + 1) + " selected");

    ResManager::getResAsync(mapassets::CLICK_SOUND, playClick);

    mode_ = MODE_DIALOG;
    // With the bubble open, a touch on a building only closes it and selects nothing.
    setBuildingsTouchable(false);
    if (!bubble_) {
        std::vector<std::string> intros;
        for (const MapLevel& level : gameC_) intros.push_back(level.intro);
        bubble_ = runtime::make<Bubble>(std::move(intros));
    }
    // On the display list before show(), which needs the stage to size the bubble. The scene is
    // then the bubble's parent, so keepClearOf() gets the building's bounds in the scene's space.
    addChild(bubble_);
    bubble_->show(index);
    // Never over the shop that was tapped.
    bubble_->keepClearOf(buildings_[static_cast<std::size_t>(index)]->getBounds(this));

    if (!clickEffect_) {
        clickEffect_ = assets_->createAnimation("game_clickeffect", CLICK_EFFECT_FPS);
        clickEffect_->setName("clickEffect");
        clickEffect_->setTouchable(false);
        // One clip serves all buildings: it leaves the ground when it has played and is put back
        // at the next selection.
        clickEffect_->addEventListener(engine::MovieClip::COMPLETE, [this](runtime::Event&) {
            clickEffect_->removeFromParent();
            clickEffect_->setVisible(false);
        });
    }
    ground_->addChild(clickEffect_);
    clickEffect_->setLoop(false);
    clickEffect_->setVisible(true);
    clickEffect_->setCurrentFrame(0);
    clickEffect_->play();
    const kit::Radio& radio = *hitAreas_[static_cast<std::size_t>(index)];
    clickEffect_->setPosition(radio.x() - 95, radio.y() - 95);
    clickEffect_->setScale(CLICK_EFFECT_SCALE);
}

void WorldMap::onTouch(engine::TouchEvent& event) {
    const engine::Touch* touch = event.getTouch(this, engine::TouchPhase::Began);
    // Only the beginning of a touch counts, so the release that ends the selecting tap does not
    // close the bubble. The mode changes at once, so a second touch during the shrink does not
    // start another closing.
    if (!touch || mode_ != MODE_DIALOG) return;
    mode_ = MODE_MAP;
    close(touch->target ? touch->target->name() : std::string());
}

void WorldMap::close(const std::string& touchedName) {
    if (!bubble_ || !bubble_->parent()) return;
    // The level is the bubble's, fixed now: a building tapped during the shrink changes the selection.
    const int level = group_->selectedIndex();
    const bool start = touchedName == "startButton";
    closing_ = true;
    // The level loads behind the bubble's closing.
    if (start) prepareLevel(level);
    Bubble& bubble = *bubble_;
    // Moving by half the size while shrinking towards 0.1 makes the bubble close in on its middle,
    // not its top left corner.
    engine::TweenEngine::to(bubble_, CLOSE_SECONDS,
                            {{"x", bubble.x() + bubble.width() / 2},
                             {"y", bubble.y() + bubble.height() / 2},
                             {"scaleX", 0.1f},
                             {"scaleY", 0.1f}},
                            {.ease = engine::transitions::easeInBack, .onComplete = [this, level, start] {
                                 closing_ = false;
                                 bubble_->setScale(Bubble::SHOWN_SCALE);
                                 bubble_->hide();
                                 if (start && level >= 0 && level < static_cast<int>(gameC_.size()))
                                     switchScene(gameC_[static_cast<std::size_t>(level)].game,
                                                 gameC_[static_cast<std::size_t>(level)].res);
                                 // After switchScene(), which has taken the prepared scene out of
                                 // prepared_ when it used it; the other way round the level would
                                 // be disposed before it opens.
                                 dropPreparedLevel();
                                 // No selection is left, so the same building counts as a change
                                 // when tapped again.
                                 group_->setSelectedIndex(-1);
                                 setBuildingsTouchable(true);
                             }});
}

void WorldMap::prepareLevel(int level) {
    dropPreparedLevel();
    if (level < 0 || level >= static_cast<int>(gameC_.size()) || !SceneTypes::has(LEVEL_SCENE)) return;
    const std::string& res = gameC_[static_cast<std::size_t>(level)].res;
    // Created but not shown: only its loading starts. preparedRes_ records the folder, by which
    // switchScene() recognises the scene.
    prepared_ = SceneTypes::create(LEVEL_SCENE, {std::any(res)});
    preparedRes_ = res;
    prepared_->prefetch();
}

void WorldMap::dropPreparedLevel() {
    if (prepared_) prepared_->dispose();
    prepared_ = nullptr;
    preparedRes_.clear();
}

void WorldMap::switchScene(const std::string& game, const std::string& res) {
    if (!SceneTypes::has(LEVEL_SCENE)) {
        runtime::console(std::string("SCENES: scene type ") + LEVEL_SCENE + " is not available (" + game +
                         " level " + res + ")");
        return;
    }
    // A scene prepared for this folder is reused with the loading it has begun; otherwise a new
    // one is made. The game kind only appears in the console line above.
    Ref<BaseScene> scene = prepared_ && preparedRes_ == res
                               ? std::move(prepared_)
                               : SceneTypes::create(LEVEL_SCENE, {std::any(res)});
    prepared_ = nullptr;
    pushScene(scene);
    // Not taken (a level is already shown): what it started loading goes.
    if (childScene() != scene.get()) scene->dispose();
}

void WorldMap::popScene(bool dispose) {
    BaseScene::popScene(dispose);
    SoundManager::playAmbient(SoundType{mapassets::MUSIC});
    AdManager::hideBanner();
}

void WorldMap::dispose() {
    dropPreparedLevel();
    assets_->onLoaded({});
    // These exist only after the build or the first selection. Disposing the display list may not
    // reach them: the cloud effect is never on it, and a hidden bubble or a finished click effect
    // has left it.
    if (clouds_) clouds_->dispose();
    if (bubble_) bubble_->dispose();
    if (clickEffect_) clickEffect_->dispose();
    group_->removeAllItems();
    DeferedScene::dispose();
}

}  // namespace dressup
