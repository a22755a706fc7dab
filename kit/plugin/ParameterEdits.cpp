#include "kit/plugin/ParameterEdits.h"

#include "kit/clapapi/ParamValueEvent.h"
#include "kit/plugin/HostServices.h"

namespace kit {
namespace {

void pushGesture(const clap_output_events* out, uint16_t type, clap_id id) {
    clap_event_param_gesture ev{};
    ev.header = {sizeof ev, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
    ev.param_id = id;
    out->try_push(out, &ev.header);
}

clap_context_menu_target parameterTarget(std::uint32_t id) { return {CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, id}; }

} // namespace

// A host that takes edits on the main thread hears each one at once. For any other the edit
// queues up for the next process or flush; while edits wait in the backlog, new ones queue up
// behind them, so the host hears every edit in its order however long it takes to flush.
void ParameterEdits::queueEdit(EditKind kind, std::uint32_t id, double value) {
    if (!host::editOnMainThread(host_, kind, id, value)) {
        const EditEvent e{kind, id, value};
        if (!backlog_.empty()) backlog_.moveInto(queue_);
        if (!backlog_.empty() || !queue_.push(e)) backlog_.add(e);
        backlogWaiting_.store(!backlog_.empty(), std::memory_order_release);
        host::requestParamsFlush(host_);
    }
    if (kind == EditKind::Value) owner_.noteLatencyChange();
}

void ParameterEdits::moveBacklog() {
    if (backlog_.empty()) return;
    if (backlog_.moveInto(queue_)) host::requestParamsFlush(host_);
    backlogWaiting_.store(!backlog_.empty(), std::memory_order_release);
}

// Every queued edit goes to the host in order; what the host does with a push is its own.
// One call takes at most what the queue can hold, so an editor that keeps editing while the
// call runs cannot make it push without end.
void ParameterEdits::drain(const clap_output_events* out) {
    EditEvent e;
    for (std::uint64_t n = 0; n < EditEventQueue::kCapacity && queue_.pop(e); ++n) {
        if (!out || !out->try_push) continue;
        if (e.kind == EditKind::Value) {
            const clap_event_param_value ev = clap::paramValueEvent(0, e.paramId, e.value);
            out->try_push(out, &ev.header);
        } else {
            pushGesture(out, e.kind == EditKind::GestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END,
                        e.paramId);
        }
    }
    // Edits waiting on the main thread for room: the main thread is asked to move them on.
    if (backlogWaiting_.load(std::memory_order_acquire)) owner_.askForMainThread();
}

void ParameterEdits::drainWithBacklog(const clap_output_events* out) {
    drain(out);
    if (backlog_.empty()) return;
    moveBacklog();
    drain(out);
}

void ParameterEdits::beginGesture(std::uint32_t id) {
    history_.beginChange();
    queueEdit(EditKind::GestureBegin, id, 0.0);
}

void ParameterEdits::endGesture(std::uint32_t id) {
    queueEdit(EditKind::GestureEnd, id, 0.0);
    history_.endChange();
}

void ParameterEdits::setParameter(std::uint32_t id, double value) {
    if (!params_.setValue(id, value)) return;
    // The value event alone makes the host show the new text: a text rescan could reach a
    // host before it has taken in the value, and some hosts then find values that differ.
    queueEdit(EditKind::Value, id, params_.getValue(id));
}

bool ParameterEdits::setParameterFromText(std::uint32_t id, std::string_view text) {
    const ParamSpec* spec = params_.findSpec(id);
    if (!spec) return false;
    const auto value = parseParameter(*spec, text);
    if (!value) return false;
    history_.beginChange();
    queueEdit(EditKind::GestureBegin, id, 0.0);
    if (params_.setValue(id, *value)) queueEdit(EditKind::Value, id, params_.getValue(id));
    queueEdit(EditKind::GestureEnd, id, 0.0);
    history_.endChange();
    return true;
}

std::string ParameterEdits::formatParameter(const ParamSpec& spec, double value) const {
    const ParamSpec d = displaySpec(spec);
    if (sameRange(d, spec)) return formatValue(d, value);
    return formatValue(d, fromNormalised(d, toNormalised(spec, value)));
}

std::optional<double> ParameterEdits::parseParameter(const ParamSpec& spec, std::string_view text) const {
    const ParamSpec d = displaySpec(spec);
    const auto p = parseValue(d, text);
    if (!p) return std::nullopt;
    if (sameRange(d, spec)) return clampValue(spec, *p);
    return fromNormalised(spec, toNormalised(d, *p));
}

bool ParameterEdits::populateHostMenu(std::uint32_t id, const clap_context_menu_builder& builder) const {
    if (!params_.findSpec(id)) return false;
    return host::populateContextMenu(host_, parameterTarget(id), builder);
}

bool ParameterEdits::performHostMenu(std::uint32_t id, clap_id action) const {
    if (!params_.findSpec(id)) return false;
    return host::performContextMenu(host_, parameterTarget(id), action);
}

} // namespace kit
