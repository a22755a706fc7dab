#pragma once
// A module's CLAP entry and plug-in factory, made from the definitions of the products it
// holds, so that a product module's entry is one line:
//
//   extern "C" CLAP_EXPORT const clap_plugin_entry clap_entry = kit::clap::entry<kMyProduct>;
//
// The factory lists the products in the order given, and the preset discovery factory one
// provider for each. Nothing needs setting up or taking down, so init and deinit only answer.
#include <cstdint>

#include "kit/clap/Factory.h"
#include "kit/clap/PresetProviders.h"

namespace kit::clap {

template <const ProductDefinition&... Products>
struct EntryPoints {
    static_assert(sizeof...(Products) > 0, "a module holds at least one product");
    static constexpr const ProductDefinition* kProducts[] = {&Products...};

    static std::uint32_t count(const clap_plugin_factory*) { return sizeof...(Products); }
    static const clap_plugin_descriptor* descriptor(const clap_plugin_factory*, std::uint32_t index) {
        return descriptorAt(kProducts, index);
    }
    static const clap_plugin* create(const clap_plugin_factory*, const clap_host* host, const char* pluginId) {
        return createPlugin(kProducts, host, pluginId);
    }
    static constexpr clap_plugin_factory kFactory{count, descriptor, create};

    // Made on first use: the products' definitions may be initialised only as the module loads.
    static const PresetProviders& providers() {
        static const PresetProviders made{kProducts};
        return made;
    }
    static std::uint32_t providerCount(const clap_preset_discovery_factory*) { return providers().count(); }
    static const clap_preset_discovery_provider_descriptor* providerDescriptor(const clap_preset_discovery_factory*,
                                                                                std::uint32_t index) {
        return providers().descriptor(index);
    }
    static const clap_preset_discovery_provider* createProvider(const clap_preset_discovery_factory*,
                                                                const clap_preset_discovery_indexer* indexer,
                                                                const char* providerId) {
        return providers().create(indexer, providerId);
    }
    static constexpr clap_preset_discovery_factory kPresetDiscovery{providerCount, providerDescriptor, createProvider};

    static bool init(const char*) { return true; }
    static void deinit() {}
    static const void* getFactory(const char* factoryId) {
        return answerFactory(factoryId, &kFactory, &kPresetDiscovery);
    }
};

template <const ProductDefinition&... Products>
inline constexpr const clap_plugin_factory* factory = &EntryPoints<Products...>::kFactory;

template <const ProductDefinition&... Products>
inline constexpr clap_plugin_entry entry{kClapVersion, EntryPoints<Products...>::init,
                                         EntryPoints<Products...>::deinit, EntryPoints<Products...>::getFactory};

} // namespace kit::clap
