/*
 * Counts each pause or resume request in one shared record, then calls the connected handler if
 * there is one.
 */
#include "publishing/SoundControl.h"

namespace dressup {

SoundControl& soundControl() {
    static SoundControl control;
    return control;
}

void pauseSound() {
    auto& c = soundControl();
    ++c.pauses;
    if (c.pause) c.pause();
}

void resumeSound() {
    auto& c = soundControl();
    ++c.resumes;
    if (c.resume) c.resume();
}

}  // namespace dressup
