#include "kit/vst3/Component.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "kit/platform/GuiApi.h"
#include "kit/vst3/PlugView.h"
#include "kit/vst3/StateStreams.h"
#include "kit/vst3/Text.h"
#include "kit/vst3/Transport.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// How many parameter points one process call can carry to the plug-in.
constexpr std::size_t kEventCapacity = 4096;

// Set while a thread is inside the plug-in's audio-thread calls.
thread_local int tAudioDepth = 0;

struct AudioScope {
    AudioScope() { ++tAudioDepth; }
    ~AudioScope() { --tAudioDepth; }
};

template <class T>
const T* extensionOf(const clap_plugin* p, const char* id) {
    return p->get_extension ? static_cast<const T*>(p->get_extension(p, id)) : nullptr;
}

SpeakerArrangement arrangementFor(uint32_t channels) {
    if (channels == 1) return SpeakerArr::kMono;
    if (channels == 2) return SpeakerArr::kStereo;
    return channels >= 64 ? ~SpeakerArrangement{0} : (SpeakerArrangement{1} << channels) - 1;
}

std::string hostName(FUnknown* context) {
    std::string name = "VST3 host";
    IHostApplication* app = nullptr;
    if (context && context->queryInterface(IHostApplication::iid, reinterpret_cast<void**>(&app)) == kResultOk && app) {
        String128 text{};
        char utf8[512];
        if (app->getName(text) == kResultOk && copyUtf16ToUtf8(utf8, sizeof utf8, text) && utf8[0]) name = utf8;
        app->release();
    }
    return name;
}

} // namespace

Component::Component(const clap_plugin_factory* factory, const clap_plugin_descriptor* descriptor)
    : factory_(factory), descriptor_(descriptor)
#if SMTG_OS_LINUX
      ,
      runLoop_(*this)
#elif SMTG_OS_WINDOWS
      ,
      timers_(*this)
#endif
{
}

Component::~Component() { terminate(); }

// ---- FUnknown ----

tresult PLUGIN_API Component::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    void* found = nullptr;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPluginBase::iid) ||
        FUnknownPrivate::iidEqual(iid, IComponent::iid))
        found = static_cast<IComponent*>(this);
    else if (FUnknownPrivate::iidEqual(iid, IAudioProcessor::iid))
        found = static_cast<IAudioProcessor*>(this);
    else if (FUnknownPrivate::iidEqual(iid, IProcessContextRequirements::iid))
        found = static_cast<IProcessContextRequirements*>(this);
    else if (FUnknownPrivate::iidEqual(iid, IEditController::iid))
        found = static_cast<IEditController*>(this);
    *obj = found;
    if (!found) return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API Component::addRef() { return ++refs_; }

uint32 PLUGIN_API Component::release() {
    const uint32 left = --refs_;
    if (left == 0) delete this;
    return left;
}

// ---- IPluginBase ----

tresult PLUGIN_API Component::initialize(FUnknown* context) {
    if (plugin_) return kResultFalse;
    mainThread_ = std::this_thread::get_id();
    if (context) {
        context->addRef();
        context_ = context;
    }
    try {
        HostHandler& asHost = *this;
        host_ = std::make_unique<ClapHost>(asHost, hostName(context), "1.0.0");
        plugin_ = factory_->create_plugin ? factory_->create_plugin(factory_, host_->host(), descriptor_->id) : nullptr;
        if (!plugin_) return kResultFalse;
        if (!plugin_->init || !plugin_->init(plugin_)) {
            destroyPlugin();
            return kResultFalse;
        }
        params_ = extensionOf<clap_plugin_params>(plugin_, CLAP_EXT_PARAMS);
        state_ = extensionOf<clap_plugin_state>(plugin_, CLAP_EXT_STATE);
        latency_ = extensionOf<clap_plugin_latency>(plugin_, CLAP_EXT_LATENCY);
        tail_ = extensionOf<clap_plugin_tail>(plugin_, CLAP_EXT_TAIL);
        render_ = extensionOf<clap_plugin_render>(plugin_, CLAP_EXT_RENDER);
        audioPorts_ = extensionOf<clap_plugin_audio_ports>(plugin_, CLAP_EXT_AUDIO_PORTS);
        gui_ = extensionOf<clap_plugin_gui>(plugin_, CLAP_EXT_GUI);
        timerSupport_ = extensionOf<clap_plugin_timer_support>(plugin_, CLAP_EXT_TIMER_SUPPORT);
        posixFd_ = extensionOf<clap_plugin_posix_fd_support>(plugin_, CLAP_EXT_POSIX_FD_SUPPORT);
        readPorts();
        loadParams();
    } catch (...) {
        destroyPlugin();
        return kOutOfMemory;
    }
#if SMTG_OS_LINUX
    Linux::IRunLoop* loop = nullptr;
    if (context && context->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&loop)) == kResultOk && loop)
        contextLoop_ = loop;
    runLoop_.attach(contextLoop_);
#elif SMTG_OS_WINDOWS
    // The timers live on this thread, the host's UI thread, whose message loop fires them.
    timers_.start();
#endif
    return kResultOk;
}

tresult PLUGIN_API Component::terminate() {
    if (view_) {
        view_->dropPlugin();
        view_ = nullptr;
    }
    destroyPlugin();
#if SMTG_OS_LINUX
    runLoop_.attach(nullptr);
    if (contextLoop_) contextLoop_->release();
    contextLoop_ = nullptr;
#elif SMTG_OS_WINDOWS
    timers_.stop();
#endif
    hostMenu_.setHandler(nullptr);
    if (handler_) handler_->release();
    handler_ = nullptr;
    if (context_) context_->release();
    context_ = nullptr;
    return kResultOk;
}

void Component::destroyPlugin() {
    if (!plugin_) return;
    if (active_) deactivatePlugin();
    plugin_->destroy(plugin_);
    plugin_ = nullptr;
    params_ = nullptr;
    state_ = nullptr;
    latency_ = nullptr;
    tail_ = nullptr;
    render_ = nullptr;
    audioPorts_ = nullptr;
    gui_ = nullptr;
    timerSupport_ = nullptr;
    posixFd_ = nullptr;
}

void Component::readPorts() {
    inputs_.clear();
    outputs_.clear();
    if (!audioPorts_ || !audioPorts_->count || !audioPorts_->get) return;
    for (bool input : {true, false}) {
        const uint32_t count = audioPorts_->count(plugin_, input);
        for (uint32_t i = 0; i < count; ++i) {
            clap_audio_port_info info{};
            if (!audioPorts_->get(plugin_, i, input, &info)) continue;
            Bus bus;
            bus.name = std::string(info.name, strnlen(info.name, sizeof info.name));
            bus.channels = std::min<uint32_t>(info.channel_count, 64);
            bus.main = (info.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0;
            (input ? inputs_ : outputs_).push_back(bus);
        }
    }
    inBuffers_.assign(inputs_.size(), clap_audio_buffer{});
    outBuffers_.assign(outputs_.size(), clap_audio_buffer{});
}

void Component::loadParams() {
    table_.load(plugin_, params_);
    edits_.reset(table_);
    told_.assign(table_.size(), 0.0);
    for (std::size_t i = 0; i < table_.size(); ++i) told_[i] = toNormalized(table_.at(i), currentPlain(table_.at(i)));
}

// ---- IComponent ----

// The component is its own controller.
tresult PLUGIN_API Component::getControllerClassId(TUID) { return kResultFalse; }

tresult PLUGIN_API Component::setIoMode(IoMode) { return kResultOk; }

int32 PLUGIN_API Component::getBusCount(MediaType type, BusDirection dir) {
    if (type != kAudio) return 0;
    return static_cast<int32>(dir == kInput ? inputs_.size() : outputs_.size());
}

tresult PLUGIN_API Component::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
    const std::vector<Bus>& buses = dir == kInput ? inputs_ : outputs_;
    if (type != kAudio || index < 0 || static_cast<std::size_t>(index) >= buses.size()) return kInvalidArgument;
    const Bus& b = buses[static_cast<std::size_t>(index)];
    std::memset(&bus, 0, sizeof bus);
    bus.mediaType = kAudio;
    bus.direction = dir;
    bus.channelCount = static_cast<int32>(b.channels);
    copyUtf8ToUtf16(bus.name, 128, b.name.c_str());
    bus.busType = b.main ? kMain : kAux;
    bus.flags = b.main ? BusInfo::kDefaultActive : 0;
    return kResultOk;
}

tresult PLUGIN_API Component::getRoutingInfo(RoutingInfo&, RoutingInfo&) { return kNotImplemented; }

tresult PLUGIN_API Component::activateBus(MediaType type, BusDirection dir, int32 index, TBool state) {
    std::vector<Bus>& buses = dir == kInput ? inputs_ : outputs_;
    if (type != kAudio || index < 0 || static_cast<std::size_t>(index) >= buses.size()) return kInvalidArgument;
    buses[static_cast<std::size_t>(index)].active = state != 0;
    return kResultOk;
}

tresult PLUGIN_API Component::setActive(TBool state) {
    if (!plugin_) return kNotInitialized;
    if ((state != 0) == active_) return kResultOk;
    if (state) return activatePlugin() ? kResultOk : kResultFalse;
    deactivatePlugin();
    return kResultOk;
}

bool Component::activatePlugin() {
    if (sampleRate_ <= 0.0) sampleRate_ = 44100.0;
    if (maxBlock_ <= 0) maxBlock_ = 4096;
    try {
        inEvents_.reserve(kEventCapacity, table_.size() + 1);
    } catch (...) {
        return false;
    }
    restartRequested_ = false;
    if (!plugin_->activate(plugin_, sampleRate_, 1, static_cast<uint32_t>(maxBlock_))) return false;
    active_ = true;
    return true;
}

void Component::deactivatePlugin() {
    stopProcessing();
    processingWanted_ = false;
    plugin_->deactivate(plugin_);
    active_ = false;
}

void Component::stopProcessing() {
    if (!started_) return;
    AudioScope scope; // the host has stopped its audio calls: this thread stands in for it
    plugin_->stop_processing(plugin_);
    started_ = false;
}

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

// ---- IAudioProcessor ----

tresult PLUGIN_API Component::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts) {
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return kInvalidArgument;
    if (active_) return kResultFalse;
    auto fits = [](const std::vector<Bus>& buses, const SpeakerArrangement* arr, int32 count) {
        if (static_cast<std::size_t>(count) != buses.size()) return false;
        for (int32 i = 0; i < count; ++i) {
            const uint32_t channels = buses[static_cast<std::size_t>(i)].channels;
            const bool fixed = channels == 1 || channels == 2;
            if (fixed ? arr[i] != arrangementFor(channels)
                      : static_cast<uint32_t>(std::popcount(static_cast<uint64_t>(arr[i]))) != channels)
                return false;
        }
        return true;
    };
    return fits(inputs_, inputs, numIns) && fits(outputs_, outputs, numOuts) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API Component::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
    const std::vector<Bus>& buses = dir == kInput ? inputs_ : outputs_;
    if (index < 0 || static_cast<std::size_t>(index) >= buses.size()) return kInvalidArgument;
    arr = arrangementFor(buses[static_cast<std::size_t>(index)].channels);
    return kResultOk;
}

tresult PLUGIN_API Component::canProcessSampleSize(int32 size) { return size == kSample32 ? kResultTrue : kResultFalse; }

uint32 PLUGIN_API Component::getLatencySamples() {
    return plugin_ && latency_ && latency_->get ? latency_->get(plugin_) : 0;
}

uint32 PLUGIN_API Component::getTailSamples() {
    if (!plugin_ || !tail_ || !tail_->get) return kNoTail;
    const uint32_t tail = tail_->get(plugin_);
    return tail >= static_cast<uint32_t>(INT32_MAX) ? kInfiniteTail : tail;
}

tresult PLUGIN_API Component::setupProcessing(ProcessSetup& setup) {
    if (active_) return kResultFalse;
    if (setup.symbolicSampleSize != kSample32) return kResultFalse;
    if (!(setup.sampleRate > 0.0) || !std::isfinite(setup.sampleRate) || setup.maxSamplesPerBlock <= 0)
        return kInvalidArgument;
    sampleRate_ = setup.sampleRate;
    maxBlock_ = setup.maxSamplesPerBlock;
    if (plugin_ && render_ && render_->set)
        render_->set(plugin_, setup.processMode == kOffline ? CLAP_RENDER_OFFLINE : CLAP_RENDER_REALTIME);
    return kResultOk;
}

tresult PLUGIN_API Component::setProcessing(TBool state) {
    if (!plugin_) return kNotInitialized;
    if (!state) {
        processingWanted_ = false;
        stopProcessing();
        return kResultOk;
    }
    if (!active_) return kResultFalse;
    // The plug-in starts on the audio thread, in the first process call.
    processingWanted_ = true;
    return kResultOk;
}

tresult PLUGIN_API Component::process(ProcessData& data) {
    AudioScope scope;
    if (!plugin_ || !active_) return kNotInitialized;
    if (data.numSamples < 0 || data.numSamples > maxBlock_) return kInvalidArgument;
    if (data.numSamples > 0 && data.symbolicSampleSize != kSample32) return kInvalidArgument;
    if (!started_) started_ = !plugin_->start_processing || plugin_->start_processing(plugin_);
    flushRequested_ = false;

    inEvents_.build(data.inputParameterChanges, table_, data.numSamples, edits_.gestures());
    if (data.numSamples == 0 || !started_) {
        // A call without audio only carries parameter changes; a plug-in that refused to
        // start gives silence.
        if (params_ && params_->flush) params_->flush(plugin_, inEvents_.list(), edits_.list());
        for (int32 i = 0; data.outputs && i < data.numOutputs; ++i)
            for (int32 c = 0; data.outputs[i].channelBuffers32 && c < data.outputs[i].numChannels; ++c)
                if (float* out = data.outputs[i].channelBuffers32[c])
                    std::fill(out, out + data.numSamples, 0.0f);
        return kResultOk;
    }

    // The host's silence flags describe its inputs; the outputs' mask starts empty, and only
    // the plug-in sets bits in it.
    auto wire = [](std::vector<clap_audio_buffer>& buffers, AudioBusBuffers* host, int32 hostCount, bool input) {
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            clap_audio_buffer& b = buffers[i];
            b = clap_audio_buffer{};
            if (!host || static_cast<int32>(i) >= hostCount) continue;
            AudioBusBuffers& h = host[i];
            if (!h.channelBuffers32 || h.numChannels <= 0) continue;
            bool complete = true;
            for (int32 c = 0; c < h.numChannels; ++c) complete = complete && h.channelBuffers32[c];
            if (!complete) continue;
            b.data32 = h.channelBuffers32;
            b.channel_count = static_cast<uint32_t>(h.numChannels);
            b.constant_mask = input ? h.silenceFlags : 0;
        }
    };
    wire(inBuffers_, data.inputs, data.numInputs, true);
    wire(outBuffers_, data.outputs, data.numOutputs, false);

    clap_event_transport transport{};
    if (data.processContext) transport = transportFrom(*data.processContext, sampleRate_);
    clap_process p{};
    p.steady_time = steadyTime_;
    p.frames_count = static_cast<uint32_t>(data.numSamples);
    p.transport = data.processContext ? &transport : nullptr;
    p.audio_inputs = inBuffers_.data();
    p.audio_outputs = outBuffers_.data();
    p.audio_inputs_count = static_cast<uint32_t>(inBuffers_.size());
    p.audio_outputs_count = static_cast<uint32_t>(outBuffers_.size());
    p.in_events = inEvents_.list();
    p.out_events = edits_.list();
    plugin_->process(plugin_, &p);
    steadyTime_ += data.numSamples;

    // A channel is reported silent only when the plug-in marked it constant and it is zero.
    for (int32 i = 0; data.outputs && i < data.numOutputs && static_cast<std::size_t>(i) < outBuffers_.size(); ++i) {
        const clap_audio_buffer& b = outBuffers_[static_cast<std::size_t>(i)];
        uint64 flags = 0;
        for (uint32_t c = 0; b.data32 && c < b.channel_count && c < 64; ++c)
            if ((b.constant_mask >> c & 1) && b.data32[c][0] == 0.0f) flags |= uint64{1} << c;
        data.outputs[i].silenceFlags = flags;
    }
    return kResultOk;
}

uint32 PLUGIN_API Component::getProcessContextRequirements() {
    using R = IProcessContextRequirements;
    return R::kNeedProjectTimeMusic | R::kNeedBarPositionMusic | R::kNeedCycleMusic | R::kNeedTempo |
           R::kNeedTimeSignature | R::kNeedTransportState;
}

// ---- IEditController ----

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

int32 PLUGIN_API Component::getParameterCount() { return static_cast<int32>(table_.size()); }

tresult PLUGIN_API Component::getParameterInfo(int32 index, ParameterInfo& info) {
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
    const ParamEntry* p = paramFor(id);
    if (!p || !params_ || !params_->text_to_value) return kResultFalse;
    char text[1024];
    double plain = 0.0;
    if (!copyUtf16ToUtf8(text, sizeof text, string) || !params_->text_to_value(plugin_, id, text, &plain))
        return kResultFalse;
    normalized = toNormalized(*p, plain);
    return kResultOk;
}

ParamValue PLUGIN_API Component::normalizedParamToPlain(ParamID id, ParamValue normalized) {
    const ParamEntry* p = paramFor(id);
    return p ? toPlain(*p, normalized) : normalized;
}

ParamValue PLUGIN_API Component::plainParamToNormalized(ParamID id, ParamValue plain) {
    const ParamEntry* p = paramFor(id);
    return p ? toNormalized(*p, plain) : plain;
}

ParamValue PLUGIN_API Component::getParamNormalized(ParamID id) {
    serviceWithoutTick();
    const ParamEntry* p = paramFor(id);
    return p ? toNormalized(*p, currentPlain(*p)) : 0.0;
}

tresult PLUGIN_API Component::setParamNormalized(ParamID id, ParamValue value) {
    const std::int32_t index = table_.find(id);
    if (index < 0) return kResultFalse;
    if (std::isnan(value)) return kInvalidArgument;
    const ParamEntry& p = table_.at(static_cast<std::size_t>(index));
    value = std::clamp(value, 0.0, 1.0);
    if (isMainThread()) told_[static_cast<std::size_t>(index)] = value;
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

tresult PLUGIN_API Component::setComponentHandler(IComponentHandler* handler) {
    if (handler == handler_) return kResultOk;
    if (handler) handler->addRef();
    if (handler_) handler_->release();
    handler_ = handler;
    hostMenu_.setHandler(handler);
    if (handler_ && missedEdits_) {
        missedEdits_ = false;
        announceWanted_ = true;
    }
    return kResultOk;
}

IPlugView* PLUGIN_API Component::createView(FIDString name) {
    if (!name || std::strcmp(name, ViewType::kEditor) != 0 || !plugin_ || !gui_ || view_) return nullptr;
    if (!gui_->is_api_supported || !gui_->is_api_supported(plugin_, platform::kGuiApi, false)) return nullptr;
    PlugView* view = nullptr;
    try {
        view = new PlugView(this);
    } catch (...) {
        return nullptr;
    }
    if (!view->created()) {
        view->release();
        return nullptr;
    }
    view_ = view;
    return view;
}

void Component::viewClosed(PlugView* view) {
    if (view_ == view) view_ = nullptr;
    setRunLoop(nullptr);
}

void Component::setRunLoop(FUnknown* frame) {
#if SMTG_OS_LINUX
    Linux::IRunLoop* loop = nullptr;
    if (frame && frame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&loop)) == kResultOk && loop) {
        runLoop_.attach(loop);
        loop->release();
        return;
    }
    runLoop_.attach(contextLoop_);
#else
    (void)frame;
#endif
}

// ---- main-thread service ----

void Component::service() {
    if (servicing_ || !plugin_ || !isMainThread()) return;
    servicing_ = true;
    // First the plug-in's own main-thread work: it may ask for a restart or a flush there.
    if (callbackRequested_.exchange(false) && plugin_->on_main_thread) plugin_->on_main_thread(plugin_);
    if (flushRequested_ && !processingWanted_ && !started_ && params_ && params_->flush) {
        flushRequested_ = false;
        inEvents_.clear();
        params_->flush(plugin_, inEvents_.list(), edits_.list());
    }
    PluginEdit edit;
    while (edits_.pop(edit)) forwardEdit(edit);
    if (announceWanted_) {
        announceWanted_ = false;
        takeValueChanges(true);
    }
    if (restartRequested_.exchange(false)) {
        // Re-activation brings the new latency; while audio runs, the host's own cycle does.
        if (active_ && !processingWanted_) {
            deactivatePlugin();
            activatePlugin();
        }
        restartFlags_ |= kLatencyChanged;
    }
    if (dirtyWanted_) {
        dirtyWanted_ = false;
        IComponentHandler2* h2 = nullptr;
        if (handler_ && handler_->queryInterface(IComponentHandler2::iid, reinterpret_cast<void**>(&h2)) == kResultOk &&
            h2) {
            h2->setDirty(true);
            h2->release();
        }
    }
    // One restart for all that changed; the host may call back into the component from it.
    if (const int32_t flags = restartFlags_; flags && handler_) {
        restartFlags_ = 0;
        handler_->restartComponent(flags);
    }
    servicing_ = false;
}

// Ardour, for one, offers its run loop only to an open editor, and calls back into the
// component from within restartComponent: service() never runs again while it runs.
void Component::serviceWithoutTick() {
#if SMTG_OS_LINUX
    if (!runLoop_.loop()) service();
#endif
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
}

// ---- HostHandler ----

void Component::requestRestart() { restartRequested_ = true; }
void Component::requestCallback() { callbackRequested_ = true; }
void Component::requestFlush() { flushRequested_ = true; }
bool Component::isMainThread() const { return std::this_thread::get_id() == mainThread_; }
bool Component::isAudioThread() const { return tAudioDepth > 0; }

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

// The host reads the latency when it re-activates; nothing to pass on meanwhile.
void Component::latencyChanged() {}

bool Component::requestResize(uint32_t width, uint32_t height) {
    return isMainThread() && view_ && view_->requestResize(width, height);
}

bool Component::registerTimer(uint32_t periodMs, clap_id* id) {
#if SMTG_OS_LINUX
    return isMainThread() && runLoop_.addTimer(periodMs, id);
#elif SMTG_OS_WINDOWS
    return isMainThread() && timers_.addTimer(periodMs, id);
#else
    (void)periodMs;
    (void)id;
    return false;
#endif
}

bool Component::unregisterTimer(clap_id id) {
#if SMTG_OS_LINUX
    return isMainThread() && runLoop_.removeTimer(id);
#elif SMTG_OS_WINDOWS
    return isMainThread() && timers_.removeTimer(id);
#else
    (void)id;
    return false;
#endif
}

bool Component::registerFd(int fd, clap_posix_fd_flags_t flags) {
#if SMTG_OS_LINUX
    return isMainThread() && runLoop_.addFd(fd, flags);
#else
    (void)fd;
    (void)flags;
    return false;
#endif
}

bool Component::modifyFd(int fd, clap_posix_fd_flags_t flags) {
#if SMTG_OS_LINUX
    return isMainThread() && runLoop_.modifyFd(fd, flags);
#else
    (void)fd;
    (void)flags;
    return false;
#endif
}

bool Component::unregisterFd(int fd) {
#if SMTG_OS_LINUX
    return isMainThread() && runLoop_.removeFd(fd);
#else
    (void)fd;
    return false;
#endif
}

// The editor edits inside the host's event handling of our window (or inside our own tick),
// never inside a call the host makes into the component: the handler hears each edit at once,
// as it hears any VST3 editor's, with no round trip through the audio thread and no echo to
// hold back. Off the main thread the plug-in sends the edit from process instead.
bool Component::editOnMainThread(const PluginEdit& edit) {
    if (!isMainThread()) return false;
    forwardEdit(edit);
    return true;
}

void Component::markDirty() {
    if (isMainThread()) dirtyWanted_ = true;
}

bool Component::offersContextMenu() const { return hostMenu_.available(); }

bool Component::populateContextMenu(const clap_context_menu_target& target, const clap_context_menu_builder& builder) {
    if (!isMainThread() || !knownMenuTarget(target)) return false;
    return hostMenu_.populate(view_, target, builder);
}

bool Component::performContextMenu(const clap_context_menu_target& target, clap_id action) {
    if (!isMainThread() || !knownMenuTarget(target)) return false;
    return hostMenu_.perform(view_, target, action);
}

bool Component::knownMenuTarget(const clap_context_menu_target& target) const {
    return target.kind == CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL ||
           (target.kind == CLAP_CONTEXT_MENU_TARGET_KIND_PARAM && table_.find(target.id) >= 0);
}

#if SMTG_OS_LINUX
void Component::timerFired(clap_id id) {
    if (plugin_ && timerSupport_ && timerSupport_->on_timer) timerSupport_->on_timer(plugin_, id);
    service();
}

void Component::fdReady(int fd, clap_posix_fd_flags_t flags) {
    if (plugin_ && posixFd_ && posixFd_->on_fd) posixFd_->on_fd(plugin_, fd, flags);
    service();
}

void Component::serviceTick() { service(); }
#elif SMTG_OS_WINDOWS
void Component::timerFired(clap_id id) {
    if (plugin_ && timerSupport_ && timerSupport_->on_timer) timerSupport_->on_timer(plugin_, id);
    service();
}

void Component::serviceTick() { service(); }
#endif

} // namespace kit::vst3
