#include "kit/vst3/FactoryPrograms.h"

#include <cstring>

namespace kit::vst3 {
namespace {

// What one provider tells the indexer and the receiver, gathered.
struct Gathered {
    const char* pluginId;
    std::vector<std::string> pluginLocations; // of kind PLUGIN; "" for a null location
    std::vector<FactoryProgram> programs;
    bool open = false;  // a preset was begun and has a load key
    bool ours = false;  // and it named this plug-in
};

Gathered& of(const clap_preset_discovery_indexer* i) { return *static_cast<Gathered*>(i->indexer_data); }
Gathered& of(const clap_preset_discovery_metadata_receiver* r) { return *static_cast<Gathered*>(r->receiver_data); }

// The preset begun last joins the list once it is known to be this plug-in's.
void close(Gathered& g) {
    if (g.open && !g.ours) g.programs.pop_back();
    g.open = false;
    g.ours = false;
}

bool declareFiletype(const clap_preset_discovery_indexer*, const clap_preset_discovery_filetype*) { return true; }
bool declareSoundpack(const clap_preset_discovery_indexer*, const clap_preset_discovery_soundpack*) { return true; }
const void* indexerExtension(const clap_preset_discovery_indexer*, const char*) { return nullptr; }

bool declareLocation(const clap_preset_discovery_indexer* i, const clap_preset_discovery_location* l) {
    if (!l || l->kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN) return true;
    try {
        of(i).pluginLocations.emplace_back(l->location ? l->location : "");
    } catch (...) {
        return false;
    }
    return true;
}

void onError(const clap_preset_discovery_metadata_receiver*, int32_t, const char*) {}

bool beginPreset(const clap_preset_discovery_metadata_receiver* r, const char* name, const char* loadKey) {
    Gathered& g = of(r);
    close(g);
    if (!loadKey || !*loadKey) return true; // nothing preset-load could find it by
    try {
        g.programs.push_back({name && *name ? name : loadKey, loadKey});
    } catch (...) {
        return false;
    }
    g.open = true;
    return true;
}

void addPluginId(const clap_preset_discovery_metadata_receiver* r, const clap_universal_plugin_id* id) {
    Gathered& g = of(r);
    if (id && id->abi && id->id && std::strcmp(id->abi, "clap") == 0 && std::strcmp(id->id, g.pluginId) == 0)
        g.ours = true;
}

void setText(const clap_preset_discovery_metadata_receiver*, const char*) {}
void setFlags(const clap_preset_discovery_metadata_receiver*, uint32_t) {}
void setTimestamps(const clap_preset_discovery_metadata_receiver*, clap_timestamp, clap_timestamp) {}
void addExtraInfo(const clap_preset_discovery_metadata_receiver*, const char*, const char*) {}

void gather(const clap_preset_discovery_factory& factory, const char* providerId, Gathered& g) {
    const clap_preset_discovery_indexer indexer{CLAP_VERSION_INIT, "VST3 program list", "", "", "1.0.0", &g,
                                                declareFiletype, declareLocation, declareSoundpack, indexerExtension};
    const clap_preset_discovery_provider* provider = factory.create(&factory, &indexer, providerId);
    if (!provider) return;
    if (provider->init && provider->init(provider) && provider->get_metadata) {
        const clap_preset_discovery_metadata_receiver receiver{&g,       onError,  beginPreset, addPluginId,
                                                               setText,  setFlags, setText,     setText,
                                                               setTimestamps, setText, addExtraInfo};
        for (const std::string& location : g.pluginLocations) {
            provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN,
                                   location.empty() ? nullptr : location.c_str(), &receiver);
            close(g);
        }
    }
    if (provider->destroy) provider->destroy(provider);
    g.pluginLocations.clear();
}

} // namespace

std::vector<FactoryProgram> readFactoryPrograms(const clap_preset_discovery_factory* factory,
                                                const char* pluginId) noexcept {
    if (!factory || !factory->count || !factory->get_descriptor || !factory->create || !pluginId) return {};
    try {
        Gathered g{pluginId, {}, {}};
        const uint32_t count = factory->count(factory);
        for (uint32_t i = 0; i < count; ++i) {
            const clap_preset_discovery_provider_descriptor* d = factory->get_descriptor(factory, i);
            if (d && d->id) gather(*factory, d->id, g);
        }
        return std::move(g.programs);
    } catch (...) {
        return {};
    }
}

} // namespace kit::vst3
