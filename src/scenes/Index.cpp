#include "scenes/Index.h"

#include <algorithm>
#include <stdexcept>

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

    const auto off = static_cast<float>(verticalOffset(Screen::aspectRatio));
    background_->setPosition(0, background_->y() + off);
    title_->setPosition((background_->width() - title_->width()) / 2, 30);
    more_->setPosition(200, 830 + off);
    play_->setPosition(300, 660 + off);

    play_->addEventListener(engine::Button::TRIGGERED, [this](runtime::Event&) { onPlay(); });
    more_->addEventListener(engine::Button::TRIGGERED, [this](runtime::Event&) { onMore(); });
    title::manageMoreButton(*more_);
    title::playTitleMusic(MUSIC);
}

void Index::onPlay() {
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
