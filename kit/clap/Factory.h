#pragma once
#include <cstdint>

#include "kit/clapapi/ClapApi.h"

namespace kit {
class Plugin;
}

// Glue between a product's static CLAP factory and kit::Plugin.
namespace kit::clap {

struct FactoryDefinition {
    const clap_plugin_descriptor* descriptor;
    // Constructs the product and gives it its look; may throw.
    Plugin* (*create)(const clap_host* host);
};

const clap_plugin_descriptor* descriptorAt(const FactoryDefinition& def, std::uint32_t index);
// Null for an id that is not the descriptor's (compared exactly) or when construction fails.
const clap_plugin* createPlugin(const FactoryDefinition& def, const clap_host* host, const char* pluginId) noexcept;
// The entry's get_factory: only the plug-in factory is answered.
const void* answerFactory(const char* factoryId, const clap_plugin_factory* factory);

} // namespace kit::clap
