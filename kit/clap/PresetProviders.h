#pragma once
#include <cstdint>
#include <vector>

#include "kit/clap/Factory.h"

namespace kit::clap {

// What a module's preset discovery factory answers: one preset provider per product, in the
// module's order, described by the product's id, name and vendor. Made once per module (the
// descriptors it hands out live as long as it does); any thread, as CLAP allows the factory's
// calls.
class PresetProviders {
public:
    explicit PresetProviders(ProductList products);

    std::uint32_t count() const { return static_cast<std::uint32_t>(descriptors_.size()); }
    // Null past the end.
    const clap_preset_discovery_provider_descriptor* descriptor(std::uint32_t index) const;
    // The provider of the product with that id (compared exactly), for the indexer; null for
    // an unknown id or a missing indexer.
    const clap_preset_discovery_provider* create(const clap_preset_discovery_indexer* indexer,
                                                 const char* providerId) const noexcept;

private:
    ProductList products_;
    std::vector<clap_preset_discovery_provider_descriptor> descriptors_;
};

} // namespace kit::clap
