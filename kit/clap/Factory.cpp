#include "kit/clap/Factory.h"

#include <cstring>

#include "kit/plugin/Plugin.h"

namespace kit::clap {

const clap_plugin_descriptor* descriptorAt(const FactoryDefinition& def, std::uint32_t index) {
    return index == 0 ? def.descriptor : nullptr;
}

const clap_plugin* createPlugin(const FactoryDefinition& def, const clap_host* host, const char* pluginId) noexcept {
    if (!pluginId || !def.descriptor || std::strcmp(pluginId, def.descriptor->id) != 0) return nullptr;
    try {
        Plugin* plugin = def.create(host);
        return plugin ? plugin->clapPlugin() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

const void* answerFactory(const char* factoryId, const clap_plugin_factory* factory) {
    if (factoryId && std::strcmp(factoryId, CLAP_PLUGIN_FACTORY_ID) == 0) return factory;
    return nullptr;
}

} // namespace kit::clap
