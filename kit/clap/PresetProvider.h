#pragma once
#include "kit/clapapi/ClapApi.h"
#include "kit/plugin/ProductDefinition.h"

namespace kit::clap {

// A product's presets as a host's preset indexer sees them, without a plug-in: the factory
// presets as one location of the plug-in (load key: the preset's name, features: its
// category), and the folder of user presets, the same one the plug-in uses, as a location of
// ".txt" files, each named after its file. The provider calls only the indexer it was made
// for; each provider is used by one thread at a time, as CLAP says. Null when it cannot be
// made. The descriptor outlives the provider.
const clap_preset_discovery_provider* createPresetProvider(const ProductDefinition& product,
                                                           const clap_preset_discovery_provider_descriptor& descriptor,
                                                           const clap_preset_discovery_indexer* indexer) noexcept;

} // namespace kit::clap
