// The engine root the game's frame starts with while the application root of the scene stack is not part
// of the program: an empty sprite that announces "gameReady" on the native stage one frame after it is on
// the engine stage, as the application root does once its first scene is built. UI thread only.
#pragma once

#include "engine/DisplayObjectContainer.h"

namespace dressup {

class StandInRoot : public engine::Sprite {
public:
    StandInRoot();
    const char* typeName() const override { return "StandInRoot"; }
};

}  // namespace dressup
