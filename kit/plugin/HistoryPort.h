#pragma once

namespace kit {

// Undo/redo and the A/B slots, as the editor reaches them. A change bracket around one user
// action makes it one undo step if it changed the setting; undo, redo, switching and copying
// record none. Main thread only.
class HistoryPort {
public:
    virtual ~HistoryPort() = default;

    virtual void beginChange() = 0;
    virtual void endChange() = 0;
    // Closes every open bracket, as one step.
    virtual void endAllChanges() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void switchAB() = 0;
    virtual void copyToOther() = 0;
    virtual bool slotBIsLive() const = 0;
};

} // namespace kit
