// Which control owns a touch. A scroll container that starts scrolling claims the finger, and the controls
// under it (buttons, radios) then let the tap go instead of triggering when it ends. UI thread only.
#pragma once

namespace kit {

/// Gives the touch to `owner` until released (a later claim by another owner wins).
void claimTouch(int touchId, const void* owner);
/// Releases the claim if `owner` holds it.
void releaseTouch(int touchId, const void* owner);
/// Whether an owner other than `self` holds the touch.
bool isTouchClaimedByOther(int touchId, const void* self);

}  // namespace kit
