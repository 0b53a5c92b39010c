/*
 * Builds the title screen from shared textures, wires its two buttons and starts the music.
 * layout() runs once during construction and again at each stage resize, working every position
 * out afresh from the current Screen values, so repeated runs do not add up.
 */
#include "scenes/Index.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Stage.h"
#include "resources/WorldMapAssets.h"
#include "runtime/Console.h"
#include "scenes/TitleServices.h"
#include "system/Screen.h"

namespace dressup {

namespace {

Ref<engine::Texture> titleTexture(const char* name) {
    auto texture = WorldMapAssets::getInstance().getTexture(name);
    if (!texture)
        throw std::logic_error(std::string("SCENES: the title texture \"") + name + "\" is missing");
    return texture;
}

}  // namespace

double Index::verticalOffset(double aspectRatio) {
    // At an aspect ratio of 0.75 this is 800 / 1.25 - 800 = -160, which moves things up; at 0.5
    // the result would be +160 and is capped to 0.
    return std::min(0.0, 1 / (aspectRatio * 1.6666666666666667) * 800 - 800);
}

Index::Index() {
    setName("index");
    setScale(SCALE);

    background_ = runtime::make<engine::Image>(titleTexture("indexBackground"));
    background_->setName("indexBackground");
    background_->setTouchable(false);
    title_ = runtime::make<engine::Image>(titleTexture("index_title"));
    title_->setName("index_title");
    title_->setTouchable(false);
    play_ = runtime::make<engine::Button>(titleTexture("index_play"));
    play_->setName("index_play");
    more_ = runtime::make<engine::Button>(titleTexture("index_more"));
    more_->setName("index_more");
    addChild(background_);
    addChild(title_);
    addChild(play_);
    addChild(more_);

    layout();
    addEventListener(engine::Stage::STAGE_RESIZE, [this](runtime::Event&) { layout(); });

    play_->addEventListener(engine::Button::TRIGGERED, [this](runtime::Event&) { onPlay(); });
    more_->addEventListener(engine::Button::TRIGGERED, [this](runtime::Event&) { onMore(); });
    title::manageMoreButton(*more_);
    title::playTitleMusic(MUSIC);
}

void Index::layout() {
    const auto off = static_cast<float>(verticalOffset(Screen::aspectRatio));
    background_->setPosition(0, off);
    // An earlier narrow layout may have shrunk the title, and the width read next depends on its
    // scale.
    title_->setScale(1);
    title_->setPosition((background_->width() - title_->width()) / 2, 30);
    more_->setPosition(200, 830 + off);
    play_->setPosition(300, 660 + off);

    // The picture is laid out for 480 units; a narrower stage shows its middle, with everything on it.
    const float room = static_cast<float>(Screen::designW) / SCALE;
    const auto fits = [room](const engine::DisplayObject& o) {
        return o.x() >= 0 && o.x() + o.width() <= room;
    };
    // The title picture's edges are soft: a little of them may go past the stage's side.
    const float titleOver = title_->x() + title_->width() - room;
    // A title 600 units wide may overhang by 30 before the narrow layout takes over.
    if (fits(*play_) && fits(*more_) && titleOver <= TITLE_SLACK * title_->width()) return;
    // A stage 400 wide has room for 400 / 0.625 = 640 units, so a background 768 wide shifts by
    // (640 - 768) / 2 = -64. The cap at 0 keeps it from moving right.
    const float shift = std::min(0.0f, (room - background_->width()) / 2);
    background_->setX(shift);
    if (title_->width() > room - 2 * NARROW_MARGIN)
        title_->setScale((room - 2 * NARROW_MARGIN) / title_->width());
    title_->setPosition((room - title_->width()) / 2, 30);
    // With that shift Play goes from 300 to 236, then is held inside the margins; the left margin
    // wins if a button is too wide for both.
    for (engine::Button* button : {play_.get(), more_.get()})
        button->setX(
            std::max(NARROW_MARGIN, std::min(button->x() + shift, room - NARROW_MARGIN - button->width())));
}

void Index::onPlay() {
    // Without a registered map type the tap is only logged and the title stays.
    if (!SceneTypes::has(WORLD_MAP_SCENE)) {
        runtime::console(std::string("SCENES: scene type ") + WORLD_MAP_SCENE + " is not available");
        return;
    }
    pushScene(SceneTypes::create(WORLD_MAP_SCENE));
}

void Index::onMore() {
    title::openMoreGames();
}

}  // namespace dressup
