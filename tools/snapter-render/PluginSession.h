#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "kit/clap/ParamKeys.h"
#include "kit/clap/PresetsExtension.h"
#include "tools/clap-hosting/ClapModule.h"

namespace ozr::render {

// One instance of a CLAP plug-in driven offline: parameters set by state key before
// activation, states loaded and saved through "clap.state", stereo blocks processed.
// Everything runs on the calling thread, which is the main thread and the audio thread at
// once (CLAP allows that for offline hosts as long as the calls do not overlap).
class PluginSession {
public:
    explicit PluginSession(const std::string& modulePath);
    ~PluginSession();
    PluginSession(const PluginSession&) = delete;
    PluginSession& operator=(const PluginSession&) = delete;

    // Whether the plug-in loaded and was created; if not, why.
    bool ready() const { return plugin_ != nullptr; }
    const std::string& error() const { return error_; }

    enum class SetResult { Stored, UnknownKey, BadValue };
    // Sets a parameter by its state key from a text such as "60", "-30 %" or "on", read
    // by the plug-in's own parser. Before activate only.
    SetResult set(std::string_view key, std::string_view text);
    // Whether the plug-in tells its parameters' state keys (kit's param-keys extension).
    bool offersKeys() const { return params_ != nullptr && paramKeys_ != nullptr; }
    // The current value of the parameter with this state key, if there is one.
    std::optional<double> value(std::string_view key) const;
    // The state keys of all parameters, in the plug-in's order.
    std::vector<std::string> keys() const;
    // "Name value" for every parameter away from its default, in the plug-in's order.
    std::vector<std::string> changedSettings() const;

    struct Preset {
        std::string name;
        std::string category;
    };
    bool offersPresets() const { return presets_ != nullptr; }
    // Factory presets first, then the user's. False when the user's folder could not be read.
    bool listPresets(std::vector<Preset>& out) const;
    // Applies a factory or user preset by name. Before activate only.
    bool applyPreset(const std::string& name);

    bool offersState() const { return state_ != nullptr; }
    bool loadState(std::FILE* file);
    bool saveState(std::FILE* file);

    bool activate(double sampleRate, std::uint32_t maxFrames);
    // The latency reported since the latest activation, in frames.
    std::uint32_t latency() const;
    void process(const float* inL, const float* inR, float* outL, float* outR, std::uint32_t frames);

private:
    // Every parameter that tells its state key, in the plug-in's order.
    std::vector<std::pair<clap_id, std::string>> keyedIds() const;
    bool findId(std::string_view key, clap_id& id) const;
    void flushValue(clap_id id, double value);

    kit::hosting::ClapModule module_;
    clap_host host_{};
    const clap_plugin* plugin_ = nullptr;
    const clap_plugin_params* params_ = nullptr;
    const kit_plugin_param_keys* paramKeys_ = nullptr;
    const clap_plugin_state* state_ = nullptr;
    const kit_plugin_presets* presets_ = nullptr;
    const clap_plugin_latency* latency_ = nullptr;
    bool active_ = false;
    std::int64_t steadyTime_ = 0;
    std::string error_;
};

} // namespace ozr::render
