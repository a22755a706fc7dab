#pragma once
#include <cstdint>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "kit/vst3/ParamTable.h"
#include "kit/vst3/SpscQueue.h"

namespace kit::vst3 {

// One edit the plug-in reported, on its way to the host's component handler.
struct PluginEdit {
    enum Kind : std::uint8_t { Begin, Value, End };
    Kind kind = Value;
    clap_id id = 0;
    double value = 0.0; // plain
};

// The CLAP output event list handed to process and flush: the plug-in's gesture and value
// events go into a lock-free queue that the main thread drains. It also knows which
// parameters the plug-in is in a gesture on, so that the host's echo of older values does
// not pull them back meanwhile. Edits the plug-in makes on the main thread never come here:
// they reach the host's handler at once.
class PluginEdits {
public:
    PluginEdits();
    // Main thread, while nothing processes.
    void reset(const ParamTable& table);

    // The producer side (whichever thread runs process or flush).
    const clap_output_events* list() const { return &list_; }
    const std::uint8_t* gestures() const { return inGesture_.data(); }

    // Main thread.
    bool pop(PluginEdit& edit) { return queue_.pop(edit); }

private:
    static bool tryPush(const clap_output_events* list, const clap_event_header* event);

    const ParamTable* table_ = nullptr;
    std::vector<std::uint8_t> inGesture_;
    SpscQueue<PluginEdit, 1024> queue_;
    clap_output_events list_{};
};

} // namespace kit::vst3
