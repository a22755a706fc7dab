/*
 * Compares the setting before and after the outermost bracket to decide on an undo step. Each A/B
 * slot has its own history, and switching swaps the histories along with the settings.
 */
#include "kit/plugin/ChangeHistory.h"

#include <utility>

namespace kit {

void ChangeHistory::beginChange() {
    if (changeDepth_++ == 0) pending_ = capture();
}

void ChangeHistory::endChange() {
    // An end without a begin is ignored; at depth 2 the first end only lowers the depth.
    if (changeDepth_ == 0 || --changeDepth_ > 0) return;
    if (pending_) {
        const Snapshot now = setting_.capture(&*pending_);
        if (now.text != pending_->text || !sameTexts(now.texts, pending_->texts)) live_.push(std::move(*pending_));
    }
    pending_.reset();
}

void ChangeHistory::endAllChanges() {
    if (changeDepth_ == 0) return;
    changeDepth_ = 1;
    endChange();
}

void ChangeHistory::undo() {
    // Dropping the pending snapshot keeps a bracket still open from recording this move as a step.
    pending_.reset();
    const Snapshot current = capture();
    if (auto r = live_.takeUndo(current)) setting_.restore(*r, current);
}

void ChangeHistory::redo() {
    pending_.reset();
    const Snapshot current = capture();
    if (auto r = live_.takeRedo(current)) setting_.restore(*r, current);
}

void ChangeHistory::switchAB() {
    pending_.reset();
    Snapshot current = capture();
    // On the first switch the other slot is empty, so the setting stays and both slots hold it.
    if (otherSlot_) setting_.restore(*otherSlot_, current);
    otherSlot_ = std::move(current);
    std::swap(live_, other_);
    bIsLive_ = !bIsLive_;
}

void ChangeHistory::copyToOther() {
    pending_.reset();
    // The overwritten setting becomes an undo step of the other slot.
    if (otherSlot_) other_.push(std::move(*otherSlot_));
    otherSlot_ = capture();
}

void ChangeHistory::reset() {
    live_.clear();
    other_.clear();
    pending_.reset();
    changeDepth_ = 0;
    bIsLive_ = false;
    otherSlot_.reset();
}

void ChangeHistory::setSlots(bool bIsLive, std::optional<Snapshot> otherSlot) {
    bIsLive_ = bIsLive;
    otherSlot_ = std::move(otherSlot);
}

} // namespace kit
