// snapter-info [MODULE]: loads a built CLAP file the way a host does and shows what it offers:
// its descriptor, its parameters with their texts, and one processed block.
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "kit/clap/ClapApi.h"

namespace {

const void* noExtension(const clap_host*, const char*) { return nullptr; }
void noRequest(const clap_host*) {}

int fail(const char* what, const char* detail) {
    std::fprintf(stderr, "snapter-info: %s%s%s\n", what, detail ? ": " : "", detail ? detail : "");
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : SNAPTER_DEFAULT_MODULE;
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) return fail("cannot load the plug-in", dlerror());
    auto* entry = static_cast<const clap_plugin_entry*>(dlsym(handle, "clap_entry"));
    if (!entry || !entry->init(path)) return fail("not a CLAP plug-in", path);
    auto* factory = static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (!factory || factory->get_plugin_count(factory) == 0) return fail("no plug-in factory", path);

    const clap_plugin_descriptor* d = factory->get_plugin_descriptor(factory, 0);
    std::printf("%s by %s, version %s (CLAP %u.%u.%u)\n", d->name, d->vendor, d->version, d->clap_version.major,
                d->clap_version.minor, d->clap_version.revision);
    std::printf("  id: %s\n  %s\n", d->id, d->description);

    const clap_host host{CLAP_VERSION, nullptr, "snapter-info", "Quorvik", "", "1.0.0",
                         noExtension,  noRequest, noRequest, noRequest};
    const clap_plugin* plugin = factory->create_plugin(factory, &host, d->id);
    if (!plugin || !plugin->init(plugin)) return fail("the plug-in could not be created", nullptr);

    auto* params = static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
    const uint32_t count = params ? params->count(plugin) : 0;
    std::printf("\n%u parameters:\n", count);
    for (uint32_t i = 0; i < count; ++i) {
        clap_param_info info;
        double value = 0;
        char text[64] = "";
        if (!params->get_info(plugin, i, &info) || !params->get_value(plugin, info.id, &value)) continue;
        params->value_to_text(plugin, info.id, value, text, sizeof text);
        std::printf("  %u  %-10s %8s   (%g to %g)\n", info.id, info.name, text, info.min_value, info.max_value);
    }

    constexpr uint32_t kFrames = 480;
    std::vector<float> l(kFrames), r(kFrames), ol(kFrames), orr(kFrames);
    for (uint32_t i = 0; i < kFrames; ++i) l[i] = r[i] = 0.5f * std::sin(6.283185f * 440.0f * float(i) / 48000.0f);
    float* ins[2] = {l.data(), r.data()};
    float* outs[2] = {ol.data(), orr.data()};
    clap_audio_buffer in{}, out{};
    in.data32 = ins;
    in.channel_count = 2;
    out.data32 = outs;
    out.channel_count = 2;
    clap_process p{};
    p.frames_count = kFrames;
    p.audio_inputs = &in;
    p.audio_inputs_count = 1;
    p.audio_outputs = &out;
    p.audio_outputs_count = 1;
    static const clap_input_events noEvents{nullptr, [](const clap_input_events*) -> uint32_t { return 0; },
                                            [](const clap_input_events*, uint32_t) -> const clap_event_header* {
                                                return nullptr;
                                            }};
    static const clap_output_events sink{nullptr,
                                         [](const clap_output_events*, const clap_event_header*) { return true; }};
    p.in_events = &noEvents;
    p.out_events = &sink;

    if (!plugin->activate(plugin, 48000.0, 1, kFrames) || !plugin->start_processing(plugin))
        return fail("the plug-in did not activate", nullptr);
    plugin->process(plugin, &p);
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    float peakIn = 0, peakOut = 0;
    for (uint32_t i = 0; i < kFrames; ++i) {
        peakIn = std::fmax(peakIn, std::fabs(l[i]));
        peakOut = std::fmax(peakOut, std::fmax(std::fabs(ol[i]), std::fabs(orr[i])));
    }
    std::printf("\nprocessed %u frames at 48000 Hz: input peak %.3f, output peak %.3f\n", kFrames, peakIn, peakOut);
    plugin->destroy(plugin);
    entry->deinit();
    dlclose(handle);
    std::printf("the plug-in is alive: %s\n", path);
    return 0;
}
