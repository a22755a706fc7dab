#include "kit/vst3/PluginEdits.h"

namespace kit::vst3 {

PluginEdits::PluginEdits() {
    list_.ctx = this;
    list_.try_push = tryPush;
}

void PluginEdits::reset(const ParamTable& table) {
    table_ = &table;
    inGesture_.assign(table.size() ? table.size() : 1, 0);
    PluginEdit stale;
    while (queue_.pop(stale)) {
    }
}

bool PluginEdits::tryPush(const clap_output_events* list, const clap_event_header* event) {
    auto* self = static_cast<PluginEdits*>(list->ctx);
    if (!event || event->space_id != CLAP_CORE_EVENT_SPACE_ID || !self->table_) return false;
    PluginEdit edit;
    switch (event->type) {
    case CLAP_EVENT_PARAM_VALUE: {
        if (event->size < sizeof(clap_event_param_value)) return false;
        const auto* v = reinterpret_cast<const clap_event_param_value*>(event);
        edit = {PluginEdit::Value, v->param_id, v->value};
        break;
    }
    case CLAP_EVENT_PARAM_GESTURE_BEGIN:
    case CLAP_EVENT_PARAM_GESTURE_END: {
        if (event->size < sizeof(clap_event_param_gesture)) return false;
        const auto* g = reinterpret_cast<const clap_event_param_gesture*>(event);
        const bool begin = event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN;
        edit = {begin ? PluginEdit::Begin : PluginEdit::End, g->param_id, 0.0};
        break;
    }
    default:
        return false;
    }
    const std::int32_t index = self->table_->find(edit.id);
    if (index < 0) return false;
    if (edit.kind != PluginEdit::Value) self->inGesture_[static_cast<std::size_t>(index)] = edit.kind == PluginEdit::Begin;
    return self->queue_.push(edit);
}

} // namespace kit::vst3
