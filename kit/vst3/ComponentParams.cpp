// The edit controller's parameters: their infos, texts and conversions, the values the host
// reads and sets, and the host's component handler.
#include "kit/vst3/Component.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/vst3/Text.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

void Component::loadParams() {
    table_.load(plugin_, params_);
    bypass_.load(table_);
    programs_.place(table_, bypass_.entry().info.id);
    edits_.reset(table_);
    told_.assign(table_.size(), 0.0);
    for (std::size_t i = 0; i < table_.size(); ++i) told_[i] = toNormalized(table_.at(i), currentPlain(table_.at(i)));
    toldProgram_ = programs_.value();
}

int32 PLUGIN_API Component::getParameterCount() {
    return static_cast<int32>(table_.size()) + (bypass_.offered() ? 1 : 0) + (programs_.offered() ? 1 : 0);
}

// The plug-in's parameters, then the adapter's bypass, then the program change parameter.
tresult PLUGIN_API Component::getParameterInfo(int32 index, ParameterInfo& info) {
    const auto afterTable = static_cast<int32>(index - static_cast<int64>(table_.size()));
    if (index >= 0 && afterTable == 0 && bypass_.offered()) {
        fillParameterInfo(bypass_.entry(), info);
        return kResultOk;
    }
    if (index >= 0 && afterTable == (bypass_.offered() ? 1 : 0) && programs_.offered()) {
        fillParameterInfo(programs_.entry(), info);
        info.flags |= ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
        return kResultOk;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= table_.size()) return kInvalidArgument;
    fillParameterInfo(table_.at(static_cast<std::size_t>(index)), info);
    return kResultOk;
}

const ParamEntry* Component::paramFor(ParamID id) const {
    const std::int32_t index = table_.find(id);
    return index < 0 ? nullptr : &table_.at(static_cast<std::size_t>(index));
}

double Component::currentPlain(const ParamEntry& p) const {
    double value = p.info.default_value;
    if (plugin_ && params_ && params_->get_value && !params_->get_value(plugin_, p.info.id, &value))
        value = p.info.default_value;
    return value;
}

tresult PLUGIN_API Component::getParamStringByValue(ParamID id, ParamValue normalized, String128 string) {
    if (!string) return kInvalidArgument;
    if (bypass_.owns(id)) {
        copyUtf8ToUtf16(string, 128, toPlain(bypass_.entry(), normalized) > 0.5 ? "On" : "Off");
        return kResultOk;
    }
    if (programs_.owns(id)) {
        const FactoryProgram* program = programs_.at(static_cast<int32>(toPlain(programs_.entry(), normalized)));
        if (!program) return kResultFalse;
        copyUtf8ToUtf16(string, 128, program->name.c_str());
        return kResultOk;
    }
    const ParamEntry* p = paramFor(id);
    if (!p || !params_ || !params_->value_to_text) return kResultFalse;
    char text[256];
    if (!params_->value_to_text(plugin_, id, toPlain(*p, normalized), text, sizeof text)) return kResultFalse;
    text[sizeof text - 1] = '\0';
    copyUtf8ToUtf16(string, 128, text);
    return kResultOk;
}

tresult PLUGIN_API Component::getParamValueByString(ParamID id, TChar* string, ParamValue& normalized) {
    if (!string) return kInvalidArgument;
    char text[1024];
    if (bypass_.owns(id)) {
        if (!copyUtf16ToUtf8(text, sizeof text, string)) return kResultFalse;
        const bool on = std::strcmp(text, "On") == 0, off = std::strcmp(text, "Off") == 0;
        if (!on && !off) return kResultFalse;
        normalized = on ? 1.0 : 0.0;
        return kResultOk;
    }
    if (programs_.owns(id)) {
        if (!copyUtf16ToUtf8(text, sizeof text, string)) return kResultFalse;
        const int32 index = programs_.find(text);
        if (index < 0) return kResultFalse;
        normalized = toNormalized(programs_.entry(), index);
        return kResultOk;
    }
    const ParamEntry* p = paramFor(id);
    if (!p || !params_ || !params_->text_to_value) return kResultFalse;
    double plain = 0.0;
    if (!copyUtf16ToUtf8(text, sizeof text, string) || !params_->text_to_value(plugin_, id, text, &plain))
        return kResultFalse;
    normalized = toNormalized(*p, plain);
    return kResultOk;
}

const ParamEntry* Component::entryFor(ParamID id) const {
    if (bypass_.owns(id)) return &bypass_.entry();
    if (programs_.owns(id)) return &programs_.entry();
    return paramFor(id);
}

ParamValue PLUGIN_API Component::normalizedParamToPlain(ParamID id, ParamValue normalized) {
    const ParamEntry* p = entryFor(id);
    return p ? toPlain(*p, normalized) : normalized;
}

ParamValue PLUGIN_API Component::plainParamToNormalized(ParamID id, ParamValue plain) {
    const ParamEntry* p = entryFor(id);
    return p ? toNormalized(*p, plain) : plain;
}

ParamValue PLUGIN_API Component::getParamNormalized(ParamID id) {
    serviceWithoutTick();
    if (bypass_.owns(id)) return toNormalized(bypass_.entry(), toPlain(bypass_.entry(), bypass_.value()));
    if (programs_.owns(id)) return programs_.value();
    const ParamEntry* p = paramFor(id);
    return p ? toNormalized(*p, currentPlain(*p)) : 0.0;
}

tresult PLUGIN_API Component::setParamNormalized(ParamID id, ParamValue value) {
    const std::int32_t index = table_.find(id);
    if (index < 0 && !bypass_.owns(id) && !programs_.owns(id)) return kResultFalse;
    if (std::isnan(value)) return kInvalidArgument;
    if (programs_.owns(id)) {
        const bool loaded = loadProgram(value);
        // The host's value as the program it stands for, as for the plug-in's stepped values.
        if (isMainThread()) toldProgram_ = programs_.value();
        return loaded ? kResultOk : kResultFalse;
    }
    if (index < 0) {
        // The host keeps its bypass: the plug-in hears nothing of it.
        bypass_.setValue(std::clamp(value, 0.0, 1.0));
        return kResultOk;
    }
    const ParamEntry& p = table_.at(static_cast<std::size_t>(index));
    value = std::clamp(value, 0.0, 1.0);
    // The host knows the value as the plug-in will hold it (a stepped one in its steps), so a
    // later announcement of values finds nothing new here.
    if (isMainThread()) told_[static_cast<std::size_t>(index)] = toNormalized(p, toPlain(p, value));
    // While inactive no process call will carry the value: hand it over now.
    if (!active_ && isMainThread() && params_ && params_->flush) {
        const clap_event_param_value event{{sizeof(clap_event_param_value), 0, CLAP_CORE_EVENT_SPACE_ID,
                                            CLAP_EVENT_PARAM_VALUE, 0},
                                           p.info.id, p.info.cookie, -1, -1, -1, -1, toPlain(p, value)};
        struct One {
            static uint32_t size(const clap_input_events*) { return 1; }
            static const clap_event_header* get(const clap_input_events* l, uint32_t i) {
                return i == 0 ? static_cast<const clap_event_header*>(l->ctx) : nullptr;
            }
        };
        const clap_input_events in{const_cast<clap_event_header*>(&event.header), One::size, One::get};
        params_->flush(plugin_, &in, edits_.list());
    }
    return kResultOk;
}

// A host picks a program on its UI thread and hands the processor the same change, which
// carries nothing more: a preset is loaded on the main thread, as one undo step.
bool Component::loadProgram(double normalized) {
    if (!isMainThread()) return false;
    const int32 index = programs_.requested(std::clamp(normalized, 0.0, 1.0));
    if (index < 0) return true; // where it is already
    const FactoryProgram* program = programs_.at(index);
    if (!plugin_ || !presetLoad_ || !program) return false;
    if (!presetLoad_->from_location(plugin_, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, program->loadKey.c_str()))
        return false;
    programs_.settle(index);
    return true;
}

tresult PLUGIN_API Component::setComponentHandler(IComponentHandler* handler) {
    if (handler == handler_) return kResultOk;
    if (handler) handler->addRef();
    if (handler_) handler_->release();
    handler_ = handler;
    hostMenu_.setHandler(handler);
    // Values edited while there was none are told at the next tick, not from inside this call.
    if (handler_ && missedEdits_) {
        missedEdits_ = false;
        announceWanted_ = true;
    }
    return kResultOk;
}

} // namespace kit::vst3
