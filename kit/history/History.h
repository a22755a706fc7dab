#pragma once
#include <cstddef>
#include <deque>
#include <optional>
#include <vector>

#include "kit/history/Snapshot.h"

namespace kit {

// The undo and redo steps of one A/B slot. Main thread only.
class History {
public:
    static constexpr std::size_t kMaxSteps = 64;
    static constexpr std::size_t kDefaultBudget = 0x10000000; // bytes of the undo queue

    explicit History(std::size_t budget = kDefaultBudget) : budget_(budget) {}

    // A new step: empties redo.
    void push(Snapshot s);
    // The step to go back to; current goes onto redo. Empty when there is nothing to undo.
    std::optional<Snapshot> takeUndo(Snapshot current);
    // The step to go forward to; current goes back onto undo, redo keeps the rest.
    std::optional<Snapshot> takeRedo(Snapshot current);
    // Drops the oldest steps beyond 64, then while the undo queue costs more than the budget,
    // keeping the newest step whatever it costs.
    void trim();
    void clear();

    // Bytes of the undo queue: texts, names and values, a value shared with the next older
    // step counted once.
    std::size_t cost() const;
    // The newest undo step, or null.
    const Snapshot* newest() const { return undo_.empty() ? nullptr : &undo_.back(); }
    std::size_t undoCount() const { return undo_.size(); }
    std::size_t redoCount() const { return redo_.size(); }

private:
    std::size_t budget_;
    std::deque<Snapshot> undo_;   // oldest first
    std::vector<Snapshot> redo_;  // next redo at the back
};

} // namespace kit
