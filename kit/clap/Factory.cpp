/*
 * Answers a module's factory queries from a list of products: an index picks a descriptor, a
 * matching id constructs a plug-in and hands out its CLAP record, and a factory id picks one of
 * the two tables passed in.
 */
#include "kit/clap/Factory.h"

#include <cstring>

#include "kit/plugin/Plugin.h"

namespace kit::clap {

const clap_plugin_descriptor* descriptorAt(ProductList products, std::uint32_t index) {
    return index < products.size() ? products[index]->descriptor : nullptr;
}

const clap_plugin* createPlugin(ProductList products, const clap_host* host, const char* pluginId) noexcept {
    if (!pluginId) return nullptr;
    for (const ProductDefinition* product : products) {
        const clap_plugin_descriptor* d = product->descriptor;
        // A product without a descriptor or id is passed over, so it does not hide the products
        // after it.
        if (!d || !d->id || std::strcmp(pluginId, d->id) != 0) continue;
        if (!product->create) return nullptr;
        try {
            Plugin* plugin = product->create(host, *product);
            return plugin ? plugin->clapPlugin() : nullptr;
        } catch (...) {
            // An exception must end here: leaving a noexcept function would terminate the host's
            // process.
            return nullptr;
        }
    }
    return nullptr;
}

const void* answerFactory(const char* factoryId, const clap_plugin_factory* factory,
                          const clap_preset_discovery_factory* presetDiscovery) {
    if (!factoryId) return nullptr;
    if (std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) == 0) return factory;
    if (std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID) == 0 ||
        std::strcmp(factoryId, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT) == 0)
        return presetDiscovery;
    return nullptr;
}

} // namespace kit::clap
