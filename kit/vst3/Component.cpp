// The VST3 object itself: its interfaces, initialize and terminate (the CLAP plug-in's
// lifetime), and the component's buses, their arrangements and activation.
#include "kit/vst3/Component.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "kit/vst3/PlugView.h"
#include "kit/vst3/Text.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

template <class T>
const T* extensionOf(const clap_plugin* p, const char* id) {
    return p->get_extension ? static_cast<const T*>(p->get_extension(p, id)) : nullptr;
}

SpeakerArrangement arrangementFor(uint32_t channels) {
    if (channels == 1) return SpeakerArr::kMono;
    if (channels == 2) return SpeakerArr::kStereo;
    return channels >= 64 ? ~SpeakerArrangement{0} : (SpeakerArrangement{1} << channels) - 1;
}

// Whether an arrangement carries a bus of this many channels: mono and stereo exactly, wider
// buses by their speaker count.
bool carries(SpeakerArrangement arr, uint32_t channels) {
    if (channels == 1 || channels == 2) return arr == arrangementFor(channels);
    return static_cast<uint32_t>(std::popcount(static_cast<uint64_t>(arr))) == channels;
}

// Whether the plug-in's ports under this config would carry the arrangements: its main ports
// as the config says, any other bus as it is now.
bool configCarries(const clap_audio_ports_config& config, std::size_t currentInputs, const uint32_t* inputChannels,
                   const SpeakerArrangement* inputs, int32 numIns, const SpeakerArrangement* outputs, int32 numOuts) {
    if (config.input_port_count != static_cast<uint32_t>(numIns) ||
        config.output_port_count != static_cast<uint32_t>(numOuts))
        return false;
    for (int32 i = 0; i < numIns; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const bool main = i == 0 && config.has_main_input;
        if (!main && at >= currentInputs) return false;
        if (!carries(inputs[i], main ? config.main_input_channel_count : inputChannels[at])) return false;
    }
    return numOuts == 0 || !config.has_main_output || carries(outputs[0], config.main_output_channel_count);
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

Component::Component(const clap_plugin_factory* factory, const clap_preset_discovery_factory* presets,
                     const clap_plugin_descriptor* descriptor)
    : factory_(factory), presetFactory_(presets), descriptor_(descriptor)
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
    else if (FUnknownPrivate::iidEqual(iid, IUnitInfo::iid) && programs_.offered())
        found = static_cast<IUnitInfo*>(this);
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
        presetLoad_ = extensionOf<clap_plugin_preset_load>(plugin_, CLAP_EXT_PRESET_LOAD);
        if (!presetLoad_) presetLoad_ = extensionOf<clap_plugin_preset_load>(plugin_, CLAP_EXT_PRESET_LOAD_COMPAT);
        audioPorts_ = extensionOf<clap_plugin_audio_ports>(plugin_, CLAP_EXT_AUDIO_PORTS);
        portsConfig_ = extensionOf<clap_plugin_audio_ports_config>(plugin_, CLAP_EXT_AUDIO_PORTS_CONFIG);
        gui_ = extensionOf<clap_plugin_gui>(plugin_, CLAP_EXT_GUI);
        timerSupport_ = extensionOf<clap_plugin_timer_support>(plugin_, CLAP_EXT_TIMER_SUPPORT);
        posixFd_ = extensionOf<clap_plugin_posix_fd_support>(plugin_, CLAP_EXT_POSIX_FD_SUPPORT);
        readPorts();
        loadParams();
        // Programs the plug-in cannot load are not offered.
        if (presetLoad_ && presetLoad_->from_location)
            programs_.load(readFactoryPrograms(presetFactory_, descriptor_->id));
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
    presetLoad_ = nullptr;
    programs_.load({});
    audioPorts_ = nullptr;
    portsConfig_ = nullptr;
    gui_ = nullptr;
    timerSupport_ = nullptr;
    posixFd_ = nullptr;
}

// A bus the host switched off stays off when the ports are read again after a new layout.
void Component::readPorts() {
    const std::vector<Bus> oldInputs = std::move(inputs_);
    const std::vector<Bus> oldOutputs = std::move(outputs_);
    inputs_.clear();
    outputs_.clear();
    if (!audioPorts_ || !audioPorts_->count || !audioPorts_->get) return;
    for (bool input : {true, false}) {
        const uint32_t count = audioPorts_->count(plugin_, input);
        std::vector<Bus>& buses = input ? inputs_ : outputs_;
        const std::vector<Bus>& old = input ? oldInputs : oldOutputs;
        for (uint32_t i = 0; i < count; ++i) {
            clap_audio_port_info info{};
            if (!audioPorts_->get(plugin_, i, input, &info)) continue;
            Bus bus;
            bus.name = std::string(info.name, strnlen(info.name, sizeof info.name));
            bus.channels = std::min<uint32_t>(info.channel_count, 64);
            bus.main = (info.flags & CLAP_AUDIO_PORT_IS_MAIN) != 0;
            if (buses.size() < old.size()) bus.active = old[buses.size()].active;
            buses.push_back(bus);
        }
    }
    inBuffers_.assign(inputs_.size(), clap_audio_buffer{});
    outBuffers_.assign(outputs_.size(), clap_audio_buffer{});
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

// ---- IAudioProcessor: the buses' arrangements ----

tresult PLUGIN_API Component::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                                 SpeakerArrangement* outputs, int32 numOuts) {
    if (numIns < 0 || numOuts < 0 || (numIns > 0 && !inputs) || (numOuts > 0 && !outputs)) return kInvalidArgument;
    if (active_) return kResultFalse;
    auto fits = [&] {
        auto busesCarry = [](const std::vector<Bus>& buses, const SpeakerArrangement* arr, int32 count) {
            if (static_cast<std::size_t>(count) != buses.size()) return false;
            for (int32 i = 0; i < count; ++i)
                if (!carries(arr[i], buses[static_cast<std::size_t>(i)].channels)) return false;
            return true;
        };
        return busesCarry(inputs_, inputs, numIns) && busesCarry(outputs_, outputs, numOuts);
    };
    if (fits()) return kResultTrue;
    try {
        return selectConfigFor(inputs, numIns, outputs, numOuts) && fits() ? kResultTrue : kResultFalse;
    } catch (...) {
        return kOutOfMemory;
    }
}

// The plug-in's first config that carries the arrangements is selected and its ports read;
// without one, the layout in force stays.
bool Component::selectConfigFor(const SpeakerArrangement* inputs, int32 numIns, const SpeakerArrangement* outputs,
                                int32 numOuts) {
    if (!portsConfig_ || !portsConfig_->count || !portsConfig_->get || !portsConfig_->select) return false;
    std::vector<uint32_t> inputChannels;
    for (const Bus& b : inputs_) inputChannels.push_back(b.channels);
    const uint32_t count = portsConfig_->count(plugin_);
    for (uint32_t i = 0; i < count; ++i) {
        clap_audio_ports_config config{};
        if (!portsConfig_->get(plugin_, i, &config) ||
            !configCarries(config, inputChannels.size(), inputChannels.data(), inputs, numIns, outputs, numOuts))
            continue;
        if (!portsConfig_->select(plugin_, config.id)) return false;
        readPorts();
        return true;
    }
    return false;
}

tresult PLUGIN_API Component::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
    const std::vector<Bus>& buses = dir == kInput ? inputs_ : outputs_;
    if (index < 0 || static_cast<std::size_t>(index) >= buses.size()) return kInvalidArgument;
    arr = arrangementFor(buses[static_cast<std::size_t>(index)].channels);
    return kResultOk;
}

} // namespace kit::vst3
