/*
 * Maps each claimed touch id to the object that took the finger; the owner's address serves only
 * for comparison.
 */
#include "kit/TouchClaims.h"

#include <map>

namespace kit {
namespace {
std::map<int, const void*>& claims() {
    static std::map<int, const void*> table;
    return table;
}
}  // namespace

void claimTouch(int touchId, const void* owner) {
    claims()[touchId] = owner;
}

void releaseTouch(int touchId, const void* owner) {
    auto it = claims().find(touchId);
    // Another owner's claim stays in place.
    if (it != claims().end() && it->second == owner) claims().erase(it);
}

bool isTouchClaimedByOther(int touchId, const void* self) {
    auto it = claims().find(touchId);
    return it != claims().end() && it->second != self;
}

}  // namespace kit
