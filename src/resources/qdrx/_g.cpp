/*
 * Wraps bytes already in memory as a resource that starts loaded.
 */
#include "resources/qdrx/_g.h"

namespace dressup {

_g::_g(runtime::Bytes bytes) : Res(NAME) {
    setContent(std::move(bytes));
    bytesLoaded = bytesTotal = data.size();
    state = ResState::LoadComplete;
}

}  // namespace dressup
