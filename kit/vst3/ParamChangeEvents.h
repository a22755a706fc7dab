#pragma once
#include <cstdint>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "kit/vst3/ParamTable.h"
#include "kit/vst3/Vst3Api.h"

namespace kit::vst3 {

// The host's parameter change queues of one process call as a CLAP input event list: one
// parameter value event per point, in time order (points of the same frame keep the order of
// their queues). Storage is fixed at reserve; points beyond it are dropped.
class ParamChangeEvents {
public:
    ParamChangeEvents();
    // Main thread, while the plug-in is inactive.
    void reserve(std::size_t events, std::size_t queues);

    // Audio thread; no allocation. Points of unknown parameters, of parameters whose skip
    // entry is set, and NaN values are left out; values are clamped to 0..1 and converted to
    // plain values; times are limited to 0..frames - 1.
    void build(Steinberg::Vst::IParameterChanges* changes, const ParamTable& table, Steinberg::int32 frames,
               const std::uint8_t* skip);
    void clear() { count_ = 0; }

    const clap_input_events* list() const { return &list_; }
    std::size_t size() const { return count_; }

private:
    struct Cursor {
        Steinberg::Vst::IParamValueQueue* queue;
        const ParamEntry* param;
        Steinberg::int32 next;
        Steinberg::int32 points;
        Steinberg::int32 offset; // of the point at next
        double value;
    };
    bool peek(Cursor& c, Steinberg::int32 last) const;
    static uint32_t sizeOf(const clap_input_events* l);
    static const clap_event_header* getAt(const clap_input_events* l, uint32_t index);

    std::vector<clap_event_param_value> events_;
    std::vector<Cursor> cursors_;
    std::size_t count_ = 0;
    clap_input_events list_{};
};

} // namespace kit::vst3
