/*
 * Keeps history as an index into a deque of whole outfits: undo and redo just move the index,
 * while record cuts off what lies beyond it and appends.
 */
#include "dressup/outfit/OutfitHistory.h"

namespace dressup {

void OutfitHistory::reset(const Outfit& start) {
    steps_ = {start};
    index_ = 0;
}

bool OutfitHistory::record(const Outfit& outfit) {
    if (!steps_.empty() && steps_[index_] == outfit) return false;
    if (!steps_.empty()) steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(index_) + 1, steps_.end());
    steps_.push_back(outfit);
    while (steps_.size() > CAPACITY + 1) steps_.pop_front();
    // 100 undoable changes need 101 outfits. Dropping the oldest shifts the positions, so the
    // index is taken anew from the size.
    index_ = steps_.size() - 1;
    return true;
}

std::optional<Outfit> OutfitHistory::undo() {
    if (!canUndo()) return std::nullopt;
    return steps_[--index_];
}

std::optional<Outfit> OutfitHistory::redo() {
    if (!canRedo()) return std::nullopt;
    return steps_[++index_];
}

const Outfit& OutfitHistory::current() const {
    static const Outfit none;
    return steps_.empty() ? none : steps_[index_];
}

}  // namespace dressup
