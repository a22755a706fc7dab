// The state, as the plug-in's CLAP state text: the component's, and the controller's copy.
#include "kit/vst3/Component.h"

#include <string>

#include "kit/vst3/StateStreams.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

tresult PLUGIN_API Component::setState(IBStream* stream) {
    if (!stream) return kInvalidArgument;
    if (!plugin_ || !state_) return kResultFalse;
    std::string text;
    if (!readWhole(stream, text)) return kResultFalse;
    MemoryInput in(text);
    loadingState_ = true;
    const bool ok = state_->load(plugin_, in.stream());
    loadingState_ = false;
    takeValueChanges(false);
    return ok ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Component::getState(IBStream* stream) {
    if (!stream) return kInvalidArgument;
    if (!plugin_ || !state_) return kResultFalse;
    serviceWithoutTick();
    HostOutput out(stream);
    const bool ok = state_->save(plugin_, out.stream());
    return ok && !out.failed() ? kResultOk : kResultFalse;
}

// The host gives the controller the component's state; as one object they agree already,
// unless the host hands over a state the component has not seen.
tresult PLUGIN_API Component::setComponentState(IBStream* stream) {
    if (!stream) return kInvalidArgument;
    if (!plugin_ || !state_) return kResultFalse;
    std::string text;
    if (!readWhole(stream, text)) return kResultFalse;
    std::string current;
    try {
        struct Collect {
            static int64_t write(const clap_ostream* s, const void* buffer, uint64_t size) {
                static_cast<std::string*>(s->ctx)->append(static_cast<const char*>(buffer), size);
                return static_cast<int64_t>(size);
            }
        };
        const clap_ostream out{&current, Collect::write};
        if (!state_->save(plugin_, &out)) current.clear();
    } catch (...) {
        return kResultFalse;
    }
    bool ok = true;
    if (current != text) {
        MemoryInput in(text);
        loadingState_ = true;
        ok = state_->load(plugin_, in.stream());
        loadingState_ = false;
    }
    takeValueChanges(false);
    return ok ? kResultOk : kResultFalse;
}

} // namespace kit::vst3
