#pragma once
#include <cstdint>
#include <span>

#include "kit/clapapi/ClapApi.h"
#include "kit/plugin/ProductDefinition.h"

// What a module's plug-in factory answers, over the products the module holds, in their
// order (kit/clap/Entry.h makes the factory and the entry of a list). Any thread, as CLAP
// allows the factory's calls.
namespace kit::clap {

using ProductList = std::span<const ProductDefinition* const>;

// The descriptor of the product at index; null past the end.
const clap_plugin_descriptor* descriptorAt(ProductList products, std::uint32_t index);
// The product whose descriptor has the id (compared exactly), constructed for the host; null
// for an unknown id, a product without a create function or when construction fails.
const clap_plugin* createPlugin(ProductList products, const clap_host* host, const char* pluginId) noexcept;
// The entry's get_factory: the plug-in factory and the preset discovery factory (also under
// the draft's id, which hosts written against it ask for) are answered.
const void* answerFactory(const char* factoryId, const clap_plugin_factory* factory,
                          const clap_preset_discovery_factory* presetDiscovery);

} // namespace kit::clap
