// Undo and redo of outfit changes: the outfits the heroine wore, in the order they were worn, and where the
// player stands among them. Recording an outfit after an undo drops the redo steps; the oldest steps go
// once more than CAPACITY are kept.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "dressup/outfit/Outfit.h"

namespace dressup {

class OutfitHistory {
public:
    /// How many changes can be undone in a row.
    static constexpr std::size_t CAPACITY = 100;

    /// Starts over from this outfit: nothing to undo or redo.
    void reset(const Outfit& start);
    /// Records the outfit worn now; false (nothing recorded) when it equals the current one.
    bool record(const Outfit& outfit);
    bool canUndo() const { return index_ > 0; }
    bool canRedo() const { return index_ + 1 < steps_.size(); }
    /// The outfit to go back (or forward) to, which becomes the current one; nothing at either end.
    std::optional<Outfit> undo();
    std::optional<Outfit> redo();
    /// The current outfit (empty before reset).
    const Outfit& current() const;

private:
    std::deque<Outfit> steps_;
    std::size_t index_ = 0;
};

}  // namespace dressup
