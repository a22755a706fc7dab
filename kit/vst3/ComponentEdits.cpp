// What the host's handler hears of values: the plug-in's edits, at once from the main thread
// or at the tick from process, and the values the plug-in changed on its own.
#include "kit/vst3/Component.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

// The editor edits inside the host's event handling of our window (or inside our own tick),
// never inside a call the host makes into the component: the handler hears each edit at once,
// as it hears any VST3 editor's, with no round trip through the audio thread and no echo to
// hold back. Off the main thread the plug-in sends the edit from process instead.
bool Component::editOnMainThread(const PluginEdit& edit) {
    if (!isMainThread()) return false;
    forwardEdit(edit);
    return true;
}

// Without a handler the host hears nothing yet: the values it missed are announced at the
// first tick after it sets one.
void Component::forwardEdit(const PluginEdit& edit) {
    const std::int32_t index = table_.find(edit.id);
    if (index < 0) return;
    if (!handler_) {
        missedEdits_ = true;
        return;
    }
    switch (edit.kind) {
    case PluginEdit::Begin:
        handler_->beginEdit(edit.id);
        break;
    case PluginEdit::Value: {
        const double n = toNormalized(table_.at(static_cast<std::size_t>(index)), edit.value);
        told_[static_cast<std::size_t>(index)] = n;
        handler_->performEdit(edit.id, n);
        break;
    }
    case PluginEdit::End:
        handler_->endEdit(edit.id);
        break;
    }
}

void Component::takeValueChanges(bool asEdits) {
    if (asEdits && !handler_) {
        missedEdits_ = true;
        return;
    }
    for (std::size_t i = 0; i < table_.size(); ++i) {
        const ParamEntry& p = table_.at(i);
        const double n = toNormalized(p, currentPlain(p));
        if (n == told_[i]) continue;
        told_[i] = n;
        if (!asEdits) {
            restartFlags_ |= kParamValuesChanged;
        } else {
            handler_->beginEdit(p.info.id);
            handler_->performEdit(p.info.id, n);
            handler_->endEdit(p.info.id);
        }
    }
    if (!programs_.offered() || programs_.value() == toldProgram_) return;
    toldProgram_ = programs_.value();
    const ParamID program = programs_.entry().info.id;
    if (!asEdits) {
        restartFlags_ |= kParamValuesChanged;
    } else {
        handler_->beginEdit(program);
        handler_->performEdit(program, toldProgram_);
        handler_->endEdit(program);
    }
}

void Component::rescanParams(clap_param_rescan_flags flags) {
    if (!isMainThread()) return;
    if ((flags & (CLAP_PARAM_RESCAN_INFO | CLAP_PARAM_RESCAN_ALL)) && !active_) {
        loadParams();
        restartFlags_ |= kParamTitlesChanged | kParamValuesChanged;
        return;
    }
    // While the host restores a state it reads the values again itself; otherwise the
    // plug-in changed them on its own (undo, a preset), and the host hears edits.
    if (flags & CLAP_PARAM_RESCAN_VALUES) {
        if (loadingState_)
            takeValueChanges(false);
        else
            announceWanted_ = true;
    }
    if (flags & CLAP_PARAM_RESCAN_TEXT) restartFlags_ |= kParamValuesChanged;
}

} // namespace kit::vst3
