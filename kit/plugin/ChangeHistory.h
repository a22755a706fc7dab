#pragma once
#include <optional>

#include "kit/history/History.h"
#include "kit/history/Snapshot.h"
#include "kit/plugin/HistoryPort.h"

namespace kit {

// The plug-in's undo/redo history, its change brackets and the A/B slots. It keeps
// snapshots only; taking one and making one the current setting are its owner's.
// Main thread only.
class ChangeHistory final : public HistoryPort {
public:
    // What the history needs of the setting it follows.
    class Setting {
    public:
        // The current setting; text values are shared with base, or with the newest undo step.
        virtual Snapshot capture(const Snapshot* base) const = 0;
        // Makes s the current setting; current is the setting being left, for comparison only.
        virtual void restore(const Snapshot& s, const Snapshot& current) = 0;

    protected:
        ~Setting() = default;
    };

    explicit ChangeHistory(Setting& setting) : setting_(setting) {}
    ChangeHistory(const ChangeHistory&) = delete;
    ChangeHistory& operator=(const ChangeHistory&) = delete;

    // The outermost change bracket records one step if the setting changed; undo, redo,
    // switching and copying record none.
    void beginChange() override;
    void endChange() override;
    void endAllChanges() override;
    void undo() override;
    void redo() override;
    bool canUndo() const override { return live_.undoCount() > 0; }
    bool canRedo() const override { return live_.redoCount() > 0; }
    void switchAB() override;
    void copyToOther() override;
    bool slotBIsLive() const override { return bIsLive_; }

    // The current setting, sharing its texts with the newest undo step.
    Snapshot capture() const { return setting_.capture(live_.newest()); }
    const History& live() const { return live_; }
    const History& other() const { return other_; }
    const std::optional<Snapshot>& otherSlot() const { return otherSlot_; }
    unsigned changeDepth() const { return changeDepth_; }

    // Both histories and the other slot go; A is live.
    void reset();
    // A loaded state's A/B: which slot is live and what the other one holds.
    void setSlots(bool bIsLive, std::optional<Snapshot> otherSlot);

private:
    Setting& setting_;
    History live_;
    History other_;
    std::optional<Snapshot> pending_;
    unsigned changeDepth_ = 0;
    bool bIsLive_ = false;
    std::optional<Snapshot> otherSlot_;
};

} // namespace kit
