#pragma once
#include <atomic>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "kit/vst3/Vst3Api.h"

namespace kit::vst3 {

// The VST3 factory over a CLAP plug-in factory: one audio-effect class per CLAP descriptor,
// its class info taken from the descriptor. Main thread. presets, the module's preset
// discovery factory, may be null.
class PluginFactory final : public Steinberg::IPluginFactory3 {
public:
    explicit PluginFactory(const clap_plugin_factory* factory, const clap_preset_discovery_factory* presets = nullptr);
    virtual ~PluginFactory() = default;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API getFactoryInfo(Steinberg::PFactoryInfo* info) override;
    Steinberg::int32 PLUGIN_API countClasses() override;
    Steinberg::tresult PLUGIN_API getClassInfo(Steinberg::int32 index, Steinberg::PClassInfo* info) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::FIDString cid, Steinberg::FIDString iid,
                                                 void** obj) override;
    Steinberg::tresult PLUGIN_API getClassInfo2(Steinberg::int32 index, Steinberg::PClassInfo2* info) override;
    Steinberg::tresult PLUGIN_API getClassInfoUnicode(Steinberg::int32 index, Steinberg::PClassInfoW* info) override;
    Steinberg::tresult PLUGIN_API setHostContext(Steinberg::FUnknown* context) override;

private:
    struct Entry {
        const clap_plugin_descriptor* descriptor;
        Steinberg::TUID cid;
    };
    const Entry* entryAt(Steinberg::int32 index) const;

    std::atomic<Steinberg::uint32> refs_{1};
    const clap_plugin_factory* factory_;
    const clap_preset_discovery_factory* presets_;
    std::vector<Entry> entries_;
};

} // namespace kit::vst3
