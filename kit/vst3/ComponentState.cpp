// The state, as the plug-in's CLAP state text: the component's, and the controller's copy.
// The adapter's own Bypass, which the plug-in does not know, follows the text as one line of
// its own while it is on: hosts and the SDK's validator expect the component's state to keep
// it, and the plug-in's text stays its own (older builds read the line as an unknown key and
// pass over it).
#include "kit/vst3/Component.h"

#include <string>
#include <string_view>

#include "kit/vst3/StateStreams.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr std::string_view kBypassLine = "vst3.bypass=1\n";

// Takes the adapter's line off the end of a state; whether it was there. Only a whole line
// is the adapter's: the plug-in's last line may end in the same characters (a preset named
// "Snare vst3.bypass=1"), and is the plug-in's to keep.
bool takeBypassLine(std::string& text) {
    if (!text.ends_with(kBypassLine)) return false;
    if (text.size() > kBypassLine.size() && text[text.size() - kBypassLine.size() - 1] != '\n') return false;
    text.resize(text.size() - kBypassLine.size());
    return true;
}

} // namespace

tresult PLUGIN_API Component::setState(IBStream* stream) {
    if (!stream) return kInvalidArgument;
    if (!plugin_ || !state_) return kResultFalse;
    std::string text;
    if (!readWhole(stream, text)) return kResultFalse;
    const bool bypassed = takeBypassLine(text);
    MemoryInput in(text);
    loadingState_ = true;
    const bool ok = state_->load(plugin_, in.stream());
    loadingState_ = false;
    if (ok && bypass_.offered()) bypass_.restore(bypassed);
    if (ok) programs_.settle(-1);
    takeValueChanges(false);
    return ok ? kResultOk : kResultFalse;
}

tresult PLUGIN_API Component::getState(IBStream* stream) {
    if (!stream) return kInvalidArgument;
    if (!plugin_ || !state_) return kResultFalse;
    serviceWithoutTick();
    HostOutput out(stream);
    bool ok = state_->save(plugin_, out.stream());
    if (ok && bypass_.offered() && bypass_.value() >= 0.5)
        ok = out.stream()->write(out.stream(), kBypassLine.data(), kBypassLine.size()) ==
             static_cast<int64_t>(kBypassLine.size());
    return ok && !out.failed() ? kResultOk : kResultFalse;
}

// The host gives the controller the component's state; as one object they agree already,
// unless the host hands over a state the component has not seen.
tresult PLUGIN_API Component::setComponentState(IBStream* stream) {
    if (!stream) return kInvalidArgument;
    if (!plugin_ || !state_) return kResultFalse;
    std::string text;
    if (!readWhole(stream, text)) return kResultFalse;
    const bool bypassed = takeBypassLine(text);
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
    if (ok && bypass_.offered()) bypass_.restore(bypassed);
    if (ok) programs_.settle(-1);
    takeValueChanges(false);
    return ok ? kResultOk : kResultFalse;
}

} // namespace kit::vst3
