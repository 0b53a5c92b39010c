// How the publishing code pauses and resumes the game's sound around full-screen ads. The application frame
// connects the sound manager here; until then both calls only count (tests read the counts).
#pragma once

#include <functional>

namespace dressup {

struct SoundControl {
    std::function<void()> pause;
    std::function<void()> resume;
    int pauses = 0;
    int resumes = 0;
};

SoundControl& soundControl();
void pauseSound();
void resumeSound();

}  // namespace dressup
