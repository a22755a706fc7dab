// kit::Plugin's undo/redo history, change brackets and A/B slots.
#include "kit/plugin/HostServices.h"
#include "kit/plugin/Plugin.h"
#include "kit/state/StateText.h"

namespace kit {

Snapshot Plugin::capture(const Snapshot* base) const {
    TextList texts;
    saveTexts(texts);
    if (!base) base = liveHistory_.newest();
    return Snapshot{writeStateText(params_, {}, {}), shareTexts(texts, base), presetName_};
}

void Plugin::restore(const Snapshot& s, const Snapshot& current) {
    NumberList scratch;
    readStateText(s.text, params_, scratch, nullptr);
    if (!sameTexts(s.texts, current.texts)) loadTexts(plainTexts(s.texts));
    presetName_ = s.name;
    host::rescanParams(host_, CLAP_PARAM_RESCAN_VALUES);
    noteLatencyChange();
}

void Plugin::beginChange() {
    // Only the outermost begin takes the snapshot; inner ones just count.
    if (changeDepth_++ == 0) pending_ = capture();
}

void Plugin::endChange() {
    // An end without a begin is ignored, and an inner end only counts down: from depth 2 it leaves
    // 1 and returns.
    if (changeDepth_ == 0 || --changeDepth_ > 0) return;
    if (pending_) {
        const Snapshot now = capture(&*pending_);
        // The name is not compared, so a change of preset name alone leaves no undo step.
        if (now.text != pending_->text || !sameTexts(now.texts, pending_->texts)) liveHistory_.push(std::move(*pending_));
    }
    pending_.reset();
}

void Plugin::endAllChanges() {
    if (changeDepth_ == 0) return;
    changeDepth_ = 1;
    endChange();
}

void Plugin::undo() {
    // Drops the step of a change still open: its later endChange finds nothing pending and records
    // nothing.
    pending_.reset();
    const Snapshot current = capture();
    if (auto r = liveHistory_.takeUndo(current)) restore(*r, current);
}

void Plugin::redo() {
    pending_.reset();
    const Snapshot current = capture();
    if (auto r = liveHistory_.takeRedo(current)) restore(*r, current);
}

void Plugin::switchAB() {
    pending_.reset();
    Snapshot current = capture();
    // On the first switch the other slot is empty, so the live values stay and both slots start
    // out equal.
    if (other_) restore(*other_, current);
    other_ = std::move(current);
    std::swap(liveHistory_, otherHistory_);
    bIsLive_ = !bIsLive_;
}

void Plugin::copyToOther() {
    pending_.reset();
    // The state about to be overwritten becomes an undo step of the other slot, so it can be
    // brought back after a switch.
    if (other_) otherHistory_.push(std::move(*other_));
    other_ = capture();
}

void Plugin::resetHistory() {
    liveHistory_.clear();
    otherHistory_.clear();
    pending_.reset();
    changeDepth_ = 0;
    bIsLive_ = false;
    other_.reset();
}

} // namespace kit
