// The title scene's three calls into the services above the display layers: the title music, the
// promotion-button registry that shows More only while cross-promotion is enabled, and the more-games
// list. Kept in one place so the title depends on nothing else of the sound and publishing layers.
#pragma once

#include <string>

namespace engine {
class DisplayObject;
}

namespace dressup::title {

/// Starts the sound service and plays the embedded music as the ambient loop.
void playTitleMusic(const std::string& music);
/// Hands the More button to the promotion-button registry (which sets its visibility now and later).
void manageMoreButton(engine::DisplayObject& more);
/// Opens the ad service's more-games list.
void openMoreGames();

}  // namespace dressup::title
