/*
 * Moves snapshots between an undo queue and a redo stack: taking a step from one side stores the
 * caller's current state on the other. push and takeRedo lengthen the undo queue, so both end in
 * trim.
 */
#include "kit/history/History.h"

#include <utility>

namespace kit {
namespace {

// Compares pointers, not contents: equal texts held in separate strings count twice.
bool holdsValue(const Snapshot& s, const std::shared_ptr<const std::string>& value) {
    for (const TextEntry& e : s.texts)
        if (e.value == value) return true;
    return false;
}

} // namespace

void History::push(Snapshot s) {
    undo_.push_back(std::move(s));
    redo_.clear();
    trim();
}

std::optional<Snapshot> History::takeUndo(Snapshot current) {
    if (undo_.empty()) return std::nullopt;
    Snapshot s = std::move(undo_.back());
    undo_.pop_back();
    redo_.push_back(std::move(current));
    return s;
}

std::optional<Snapshot> History::takeRedo(Snapshot current) {
    if (redo_.empty()) return std::nullopt;
    Snapshot s = std::move(redo_.back());
    redo_.pop_back();
    undo_.push_back(std::move(current));
    trim();
    return s;
}

// The cost is worked out anew after each drop, because the new oldest step then pays in full for
// values it shared with the dropped one.
void History::trim() {
    while (undo_.size() > kMaxSteps) undo_.pop_front();
    while (undo_.size() > 1 && cost() > budget_) undo_.pop_front();
}

void History::clear() {
    undo_.clear();
    redo_.clear();
}

std::size_t History::cost() const {
    std::size_t total = 0;
    const Snapshot* older = nullptr;
    for (const Snapshot& s : undo_) {
        total += s.text.size();
        for (const TextEntry& e : s.texts) {
            total += e.name.size();
            if (!older || !holdsValue(*older, e.value)) total += e.value->size();
        }
        older = &s;
    }
    return total;
}

} // namespace kit
