// kit::Plugin's editor-side edits: gestures and values from the widgets, stored at once and
// queued for the host, and the parameter texts through the product's display spec.
#include "kit/clap/HostServices.h"
#include "kit/plugin/Plugin.h"

namespace kit {

// While edits wait in the backlog, new ones queue up behind them, so the host hears every
// edit in its order however long it takes to flush.
void Plugin::queueEdit(EditKind kind, std::uint32_t id, double value) {
    const EditEvent e{kind, id, value};
    if (!editBacklog_.empty()) editBacklog_.moveInto(edits_);
    if (!editBacklog_.empty() || !edits_.push(e)) editBacklog_.add(e);
    backlogWaiting_.store(!editBacklog_.empty(), std::memory_order_release);
    host::requestParamsFlush(host_);
    if (kind == EditKind::Value) noteLatencyChange();
}

// Edits run inside the editor's own event handling, and some hosts answer a rescan by
// closing the editor on the spot: the texts are rescanned from the host's next callback.
void Plugin::askForTextRescan() {
    textRescanWanted_ = true;
    askForMainThread();
}

void Plugin::rescanWantedTexts() {
    if (!textRescanWanted_) return;
    textRescanWanted_ = false;
    host::rescanParams(host_, CLAP_PARAM_RESCAN_TEXT);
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
    queueEdit(EditKind::Value, id, params_.getValue(id));
    if (isStepped(*params_.findSpec(id))) askForTextRescan();
}

bool Plugin::setParameterFromText(std::uint32_t id, std::string_view text) {
    const ParamSpec* spec = params_.findSpec(id);
    if (!spec) return false;
    const auto value = parseParameter(*spec, text);
    if (!value) return false;
    beginChange();
    queueEdit(EditKind::GestureBegin, id, 0.0);
    if (params_.setValue(id, *value)) {
        queueEdit(EditKind::Value, id, params_.getValue(id));
        if (isStepped(*spec)) askForTextRescan();
    }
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
