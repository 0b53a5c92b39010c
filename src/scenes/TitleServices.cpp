/*
 * Forwards the title's requests to the sound, promotion and ad managers, initialising sound before
 * asking it for the ambient music.
 */
#include "scenes/TitleServices.h"

#include "publishing/AdManager.h"
#include "publishing/Managed.h"
#include "skin/SoundManager.h"

namespace dressup::title {

void playTitleMusic(const std::string& music) {
    SoundManager::initialize();
    SoundManager::playAmbient(SoundType{music});
}

void manageMoreButton(engine::DisplayObject& more) {
    Managed::add(Ref<engine::DisplayObject>(&more));
}

void openMoreGames() {
    AdManager::moregames();
}

}  // namespace dressup::title
