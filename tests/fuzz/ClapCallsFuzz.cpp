// libFuzzer target: a hostile host's calls into Snapter through its CLAP entry, chosen by the
// bytes. The host keeps CLAP's lifecycle and thread rules (activate before processing, audio
// calls on its audio thread, the GUI's calls only on a GUI it created), so that what breaks is
// ours; inside those rules it does what it may: odd sample rates and block sizes, short
// blocks, aliased and missing buffers, lying silence masks, events out of order, past the
// block or of unknown kinds, values out of range and NaN, flushes while inactive, states and
// preset names that are no such thing, short and failing streams, a GUI on a machine without
// a display. Every sequence ends as a host ends it: GUI destroyed, processing stopped,
// deactivated, destroyed. A "kit: host misbehaving" report means the host broke a rule after
// all: the fuzz run fails on one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "kit/clap/Entry.h"
#include "kit/clap/PresetsExtension.h"
#include "product/snapter/SnapterWithEditor.h"
#include "tests/fuzz/FuzzBytes.h"
#include "tests/fuzz/FuzzEvents.h"
#include "tests/fuzz/FuzzPresetFolder.h"
#include "tests/host/TestHost.h"

namespace {

using kit::fuzz::FuzzBytes;
using kit::test::AudioThread;
using kit::test::InputStream;
using kit::test::OutputStream;
using kit::test::TestHost;

constexpr const clap_plugin_entry& kEntry = kit::clap::entry<ozr::kSnapterWithEditor>;

// Blocks longer than this are cut to it: the buffers are the fuzzer's, and long ones only
// cost time.
constexpr std::uint32_t kLongestBlock = 8192;

template <class T>
const T* ext(const clap_plugin* p, const char* id) {
    return static_cast<const T*>(p->get_extension(p, id));
}

// The audio of one process call, laid out as the bytes choose.
struct Buffers {
    std::vector<std::vector<float>> channels;
    std::vector<float*> inPointers, outPointers;
    std::vector<clap_audio_buffer> ins, outs;
};

float sampleFrom(FuzzBytes& bytes) {
    static constexpr float kSamples[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 1e-40f, 1e30f, -1e30f,
                                         __builtin_inff(), __builtin_nanf("")};
    return bytes.pick(kSamples);
}

void fillBuffers(FuzzBytes& bytes, Buffers& b, std::uint32_t frames) {
    // How many channels each main port has: as offered, mono, none or more.
    static constexpr std::uint32_t kChannels[] = {2, 2, 2, 1, 0, 3};
    const std::uint32_t inChannels = bytes.pick(kChannels);
    const std::uint32_t outChannels = bytes.flag() ? inChannels : bytes.pick(kChannels);
    const bool inPlace = bytes.flag() && inChannels == outChannels;
    const std::uint32_t kinds = bytes.byte(); // per channel: content of the input
    b.channels.assign(inChannels + outChannels, std::vector<float>(std::max<std::uint32_t>(frames, 1), 0.0f));
    for (std::uint32_t c = 0; c < inChannels; ++c) {
        std::vector<float>& ch = b.channels[c];
        switch ((kinds >> (2 * (c % 4))) & 3) {
        case 0: break; // silence
        case 1: std::fill(ch.begin(), ch.end(), sampleFrom(bytes)); break;
        case 2:
            for (std::uint32_t i = 0; i < frames; ++i) ch[i] = static_cast<float>(std::sin(0.05 * i + c)) * 0.8f;
            break;
        default:
            for (std::uint32_t i = 0; i < frames && !bytes.empty(); i += 1 + bytes.below(64)) ch[i] = sampleFrom(bytes);
        }
    }
    b.inPointers.assign(inChannels, nullptr);
    b.outPointers.assign(outChannels, nullptr);
    for (std::uint32_t c = 0; c < inChannels; ++c) b.inPointers[c] = b.channels[c].data();
    for (std::uint32_t c = 0; c < outChannels; ++c)
        b.outPointers[c] = inPlace ? b.inPointers[c] : b.channels[inChannels + c].data();
    // A missing channel pointer, now and then.
    if (bytes.below(8) == 0 && inChannels) b.inPointers[bytes.below(inChannels)] = nullptr;
    if (bytes.below(8) == 0 && outChannels) b.outPointers[bytes.below(outChannels)] = nullptr;

    b.ins.assign(1, clap_audio_buffer{});
    b.outs.assign(1, clap_audio_buffer{});
    b.ins[0].data32 = bytes.below(16) == 0 ? nullptr : b.inPointers.data();
    b.ins[0].channel_count = inChannels;
    // The host's silence mask, true or not.
    b.ins[0].constant_mask = bytes.flag() ? 0 : bytes.u32();
    b.outs[0].data32 = bytes.below(16) == 0 ? nullptr : b.outPointers.data();
    b.outs[0].channel_count = outChannels;
    b.outs[0].constant_mask = bytes.u32();
}

// The host's side of one plug-in: the lifecycle it has driven, and the plug-in's extensions.
class Session {
public:
    Session(const clap_plugin* plugin, std::filesystem::path folder) : plugin_(plugin), folder_(std::move(folder)) {
        params_ = ext<clap_plugin_params>(plugin, CLAP_EXT_PARAMS);
        state_ = ext<clap_plugin_state>(plugin, CLAP_EXT_STATE);
        gui_ = ext<clap_plugin_gui>(plugin, CLAP_EXT_GUI);
        timer_ = ext<clap_plugin_timer_support>(plugin, CLAP_EXT_TIMER_SUPPORT);
        presets_ = ext<kit_plugin_presets>(plugin, KIT_EXT_PRESETS);
        presetLoad_ = ext<clap_plugin_preset_load>(plugin, CLAP_EXT_PRESET_LOAD);
        config_ = ext<clap_plugin_audio_ports_config>(plugin, CLAP_EXT_AUDIO_PORTS_CONFIG);
        configurable_ = ext<clap_plugin_configurable_audio_ports>(plugin, CLAP_EXT_CONFIGURABLE_AUDIO_PORTS);
        render_ = ext<clap_plugin_render>(plugin, CLAP_EXT_RENDER);
        latency_ = ext<clap_plugin_latency>(plugin, CLAP_EXT_LATENCY);
        tail_ = ext<clap_plugin_tail>(plugin, CLAP_EXT_TAIL);
        remote_ = ext<clap_plugin_remote_controls>(plugin, CLAP_EXT_REMOTE_CONTROLS);
        ports_ = ext<clap_plugin_audio_ports>(plugin, CLAP_EXT_AUDIO_PORTS);
        for (std::uint32_t i = 0; params_ && i < params_->count(plugin); ++i) {
            clap_param_info info{};
            if (params_->get_info(plugin, i, &info)) ids_.push_back(info.id);
        }
        if (presets_)
            presets_->list(plugin, &names_, [](void* names, const char* name, const char*) {
                static_cast<std::vector<std::string>*>(names)->emplace_back(name);
            });
    }

    void step(FuzzBytes& bytes, TestHost& host) {
        switch (bytes.below(20)) {
        case 0: activate(bytes); break;
        case 1:
            if (active_ && !processing_) {
                plugin_->deactivate(plugin_);
                active_ = false;
            }
            break;
        case 2:
            if (active_ && !processing_) {
                AudioThread audio;
                processing_ = plugin_->start_processing(plugin_);
            }
            break;
        case 3:
            if (processing_) {
                AudioThread audio;
                plugin_->stop_processing(plugin_);
                processing_ = false;
            }
            break;
        case 4:
            if (active_) {
                AudioThread audio;
                plugin_->reset(plugin_);
            }
            break;
        case 5:
        case 6:
        case 7: process(bytes); break;
        case 8: flush(bytes); break;
        case 9: saveState(bytes); break;
        case 10: loadState(bytes); break;
        case 11: loadPreset(bytes); break;
        case 12: gui(bytes, host); break;
        case 13: askParams(bytes); break;
        case 14: host.serveCallbacks(plugin_); break;
        case 15: ports(bytes); break;
        case 16:
            if (render_) render_->set(plugin_, bytes.flag() ? CLAP_RENDER_OFFLINE : CLAP_RENDER_REALTIME);
            break;
        case 17:
            if (latency_) latency_->get(plugin_);
            if (tail_) tail_->get(plugin_);
            break;
        case 18:
            if (remote_) {
                clap_remote_controls_page page{};
                remote_->get(plugin_, bytes.below(4), &page);
            }
            break;
        default:
            // A host that restarts at once when asked to: what request_restart leads to.
            if (host.restartRequests.exchange(0) && active_ && !processing_) {
                plugin_->deactivate(plugin_);
                active_ = false;
                activate(bytes);
            }
        }
    }

    // As a host ends a session, whatever state it is in.
    void finish() {
        if (guiCreated_) gui_->destroy(plugin_);
        if (processing_) {
            AudioThread audio;
            plugin_->stop_processing(plugin_);
        }
        if (active_) plugin_->deactivate(plugin_);
    }

private:
    void activate(FuzzBytes& bytes) {
        if (active_) return;
        // Rates a host may run at, and ones the plug-in documents it refuses.
        static constexpr double kRates[] = {44100.0, 48000.0, 96000.0, 8000.0, 1.0, 0.5, 768000.0, 11025.5,
                                            0.0, -48000.0, __builtin_inf(), __builtin_nan(""), 1e9, 1e12};
        static constexpr std::uint32_t kMaxFrames[] = {512,  1,    2,    3,       64,     100,
                                                       1024, 4096, 8192, 8193, 1u << 20, INT32_MAX};
        const double rate = bytes.pick(kRates);
        maxFrames_ = bytes.pick(kMaxFrames);
        minFrames_ = bytes.flag() ? 1 : maxFrames_;
        active_ = plugin_->activate(plugin_, rate, minFrames_, maxFrames_);
    }

    void process(FuzzBytes& bytes) {
        if (!processing_) return;
        std::uint32_t frames;
        switch (bytes.below(4)) {
        case 0: frames = maxFrames_; break;
        case 1: frames = minFrames_; break;
        default: frames = minFrames_ + bytes.below(maxFrames_ - minFrames_ + 1);
        }
        frames = std::min(frames, kLongestBlock);
        Buffers buffers;
        fillBuffers(bytes, buffers, frames);
        kit::fuzz::FuzzEvents in;
        in.fill(bytes, ids_, frames);
        kit::fuzz::FuzzOutput out(bytes.flag());
        clap_event_transport transport = kit::fuzz::transportFrom(bytes);
        clap_process p{};
        p.steady_time = bytes.flag() ? -1 : steady_;
        p.frames_count = frames;
        p.transport = bytes.flag() ? &transport : nullptr;
        p.audio_inputs = bytes.below(16) == 0 ? nullptr : buffers.ins.data();
        p.audio_inputs_count = p.audio_inputs ? 1 : 0;
        p.audio_outputs = buffers.outs.data();
        p.audio_outputs_count = 1;
        p.in_events = in.list();
        p.out_events = out.list();
        AudioThread audio;
        plugin_->process(plugin_, &p);
        steady_ += frames;
    }

    void flush(FuzzBytes& bytes) {
        if (!params_) return;
        kit::fuzz::FuzzEvents in;
        in.fill(bytes, ids_, 0);
        kit::fuzz::FuzzOutput out(bytes.flag());
        if (active_) {
            AudioThread audio;
            params_->flush(plugin_, in.list(), out.list());
        } else {
            params_->flush(plugin_, in.list(), out.list());
        }
    }

    void saveState(FuzzBytes& bytes) {
        if (!state_) return;
        static constexpr std::size_t kWrites[] = {SIZE_MAX, 1, 7, 64};
        OutputStream out(bytes.pick(kWrites));
        if (bytes.below(4) == 0) {
            out.failAfter = bytes.below(200);
            out.failValue = bytes.flag() ? -1 : 0;
        }
        if (state_->save(plugin_, out.stream()) && out.failAfter == SIZE_MAX) saved_ = out.data;
    }

    void loadState(FuzzBytes& bytes) {
        if (!state_) return;
        std::string text;
        switch (bytes.below(4)) {
        case 0: text = saved_; break;
        case 1: text = saved_.substr(0, bytes.below(static_cast<std::uint32_t>(saved_.size()) + 1)); break;
        case 2: text = "kit-state 1\n" + bytes.text(); break;
        default: text = bytes.text();
        }
        static constexpr std::size_t kReads[] = {SIZE_MAX, 1, 3, 4096};
        InputStream in(text, bytes.pick(kReads));
        if (bytes.below(4) == 0) in.failAt = bytes.below(static_cast<std::uint32_t>(text.size()) + 1);
        state_->load(plugin_, in.stream());
    }

    std::string presetName(FuzzBytes& bytes) {
        if (!names_.empty() && bytes.flag()) return names_[bytes.below(static_cast<std::uint32_t>(names_.size()))];
        return bytes.text();
    }

    void loadPreset(FuzzBytes& bytes) {
        const std::string name = presetName(bytes);
        switch (bytes.below(3)) {
        case 0:
            if (presets_) presets_->apply(plugin_, name.c_str());
            break;
        case 1:
            if (presetLoad_)
                presetLoad_->from_location(plugin_, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr,
                                           bytes.flag() ? name.c_str() : nullptr);
            break;
        default:
            if (presetLoad_) {
                const std::string path = kit::fuzz::presetFilePath(bytes, folder_, name);
                presetLoad_->from_location(plugin_, bytes.below(8) == 0 ? 7u : CLAP_PRESET_DISCOVERY_LOCATION_FILE,
                                           bytes.below(8) == 0 ? nullptr : path.c_str(), nullptr);
            }
        }
    }

    void gui(FuzzBytes& bytes, TestHost& host) {
        if (!gui_) return;
        static const char* const kApis[] = {CLAP_WINDOW_API_X11, CLAP_WINDOW_API_WIN32, "wayland", ""};
        const char* api = bytes.pick(kApis);
        const bool floating = bytes.flag();
        if (!guiCreated_) {
            const char* preferred = nullptr;
            bool preferredFloating = false;
            gui_->get_preferred_api(plugin_, &preferred, &preferredFloating);
            if (gui_->is_api_supported(plugin_, api, floating)) guiCreated_ = gui_->create(plugin_, api, floating);
            return;
        }
        std::uint32_t w = 0;
        std::uint32_t h = 0;
        switch (bytes.below(8)) {
        case 0:
            gui_->destroy(plugin_);
            guiCreated_ = false;
            break;
        case 1: gui_->set_scale(plugin_, bytes.number()); break;
        case 2: gui_->get_size(plugin_, &w, &h); break;
        case 3:
            w = bytes.u32();
            h = bytes.u32();
            gui_->adjust_size(plugin_, &w, &h);
            break;
        case 4: gui_->set_size(plugin_, bytes.u32(), bytes.u32()); break;
        case 5: bytes.flag() ? gui_->show(plugin_) : gui_->hide(plugin_); break;
        default:
            if (timer_)
                for (std::uint32_t id : host.registeredTimers) timer_->on_timer(plugin_, id);
        }
    }

    void askParams(FuzzBytes& bytes) {
        if (!params_) return;
        const clap_id id = bytes.id(ids_);
        double value = 0.0;
        char text[300];
        switch (bytes.below(4)) {
        case 0: params_->get_info(plugin_, bytes.below(16), &info_); break;
        case 1: params_->get_value(plugin_, id, &value); break;
        case 2: params_->value_to_text(plugin_, id, bytes.number(), text, bytes.below(sizeof text) + 1); break;
        default: params_->text_to_value(plugin_, id, bytes.text().c_str(), &value);
        }
    }

    void ports(FuzzBytes& bytes) {
        clap_audio_port_info info{};
        if (ports_) ports_->get(plugin_, bytes.below(3), bytes.flag(), &info);
        if (active_) return;
        // Layouts are chosen while inactive only.
        if (config_ && bytes.flag()) {
            config_->select(plugin_, bytes.below(4));
        } else if (configurable_) {
            clap_audio_port_configuration_request requests[2]{};
            const std::uint32_t count = bytes.below(3);
            for (auto& r : requests) {
                r.is_input = bytes.flag();
                r.port_index = bytes.below(2);
                r.channel_count = bytes.below(4);
                r.port_type = bytes.flag() ? (r.channel_count == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO) : nullptr;
            }
            if (configurable_->can_apply_configuration(plugin_, requests, count) || bytes.flag())
                configurable_->apply_configuration(plugin_, requests, count);
        }
    }

    const clap_plugin* plugin_;
    const std::filesystem::path folder_;
    const clap_plugin_params* params_;
    const clap_plugin_state* state_;
    const clap_plugin_gui* gui_;
    const clap_plugin_timer_support* timer_;
    const kit_plugin_presets* presets_;
    const clap_plugin_preset_load* presetLoad_;
    const clap_plugin_audio_ports_config* config_;
    const clap_plugin_configurable_audio_ports* configurable_;
    const clap_plugin_render* render_;
    const clap_plugin_latency* latency_;
    const clap_plugin_tail* tail_;
    const clap_plugin_remote_controls* remote_;
    const clap_plugin_audio_ports* ports_;
    std::vector<clap_id> ids_;
    std::vector<std::string> names_;
    clap_param_info info_{};
    std::string saved_;
    bool active_ = false;
    bool processing_ = false;
    bool guiCreated_ = false;
    std::uint32_t minFrames_ = 1;
    std::uint32_t maxFrames_ = 1;
    std::int64_t steady_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kit::fuzz::seedUserPresets(kit::fuzz::pluginPresetFolder(ozr::kSnapterWithEditor.descriptor->id));
    // No display: the GUI is created, or refused, as on a machine without one.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes bytes(data, size);
    static const bool entered = kEntry.init("/fuzz/quorvik-snapter.clap");
    if (!entered) std::abort();
    const auto* factory = static_cast<const clap_plugin_factory*>(kEntry.get_factory(CLAP_PLUGIN_FACTORY_ID));
    TestHost host;
    host.offerThreadCheck = true;
    host.offerMainThreadEdits = bytes.flag();
    const clap_plugin_descriptor* descriptor = factory->get_plugin_descriptor(factory, 0);
    const clap_plugin* plugin = factory->create_plugin(factory, host.clapHost(), descriptor->id);
    if (!plugin) std::abort();
    if (plugin->init(plugin)) {
        Session session(plugin, kit::fuzz::pluginPresetFolder(descriptor->id));
        for (int calls = 0; calls < 64 && !bytes.empty(); ++calls) session.step(bytes, host);
        session.finish();
    }
    plugin->destroy(plugin);
    return 0;
}
