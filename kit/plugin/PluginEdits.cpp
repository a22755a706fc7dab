// kit::Plugin's editor-side edits: gestures and values from the widgets, stored at once and
// handed to the host, and the parameter texts through the product's display spec.
#include "kit/plugin/HostServices.h"
#include "kit/plugin/Plugin.h"

namespace kit {

// A host that takes edits on the main thread hears each one at once. For any other the edit
// queues up for the next process or flush; while edits wait in the backlog, new ones queue up
// behind them, so the host hears every edit in its order however long it takes to flush.
void Plugin::queueEdit(EditKind kind, std::uint32_t id, double value) {
    if (!host::editOnMainThread(host_, kind, id, value)) {
        const EditEvent e{kind, id, value};
        if (!editBacklog_.empty()) editBacklog_.moveInto(edits_);
        if (!editBacklog_.empty() || !edits_.push(e)) editBacklog_.add(e);
        backlogWaiting_.store(!editBacklog_.empty(), std::memory_order_release);
        host::requestParamsFlush(host_);
    }
    if (kind == EditKind::Value) noteLatencyChange();
}

void Plugin::moveEditBacklog() {
    if (editBacklog_.empty()) return;
    if (editBacklog_.moveInto(edits_)) host::requestParamsFlush(host_);
    backlogWaiting_.store(!editBacklog_.empty(), std::memory_order_release);
}

void Plugin::beginGesture(std::uint32_t id) {
    beginChange();
    queueEdit(EditKind::GestureBegin, id, 0.0);
}

void Plugin::endGesture(std::uint32_t id) {
    queueEdit(EditKind::GestureEnd, id, 0.0);
    endChange();
}

void Plugin::setParameter(std::uint32_t id, double value) {
    if (!params_.setValue(id, value)) return;
    // The value event alone makes the host show the new text: a text rescan could reach a
    // host before it has taken in the value, and some hosts then find values that differ.
    queueEdit(EditKind::Value, id, params_.getValue(id));
}

bool Plugin::setParameterFromText(std::uint32_t id, std::string_view text) {
    const ParamSpec* spec = params_.findSpec(id);
    if (!spec) return false;
    const auto value = parseParameter(*spec, text);
    if (!value) return false;
    beginChange();
    queueEdit(EditKind::GestureBegin, id, 0.0);
    if (params_.setValue(id, *value)) queueEdit(EditKind::Value, id, params_.getValue(id));
    queueEdit(EditKind::GestureEnd, id, 0.0);
    endChange();
    return true;
}

std::string Plugin::formatParameter(const ParamSpec& spec, double value) const {
    const ParamSpec d = displaySpec(spec);
    if (sameRange(d, spec)) return formatValue(d, value);
    return formatValue(d, fromNormalised(d, toNormalised(spec, value)));
}

std::optional<double> Plugin::parseParameter(const ParamSpec& spec, std::string_view text) const {
    const ParamSpec d = displaySpec(spec);
    const auto p = parseValue(d, text);
    if (!p) return std::nullopt;
    if (sameRange(d, spec)) return clampValue(spec, *p);
    return fromNormalised(spec, toNormalised(d, *p));
}

} // namespace kit
