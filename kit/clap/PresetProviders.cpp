#include "kit/clap/PresetProviders.h"

#include <cstring>

#include "kit/clap/PresetProvider.h"

namespace kit::clap {

PresetProviders::PresetProviders(ProductList products) : products_(products) {
    for (const ProductDefinition* product : products) {
        const clap_plugin_descriptor* d = product->descriptor;
        descriptors_.push_back({kClapVersion, d ? d->id : "", d ? d->name : "", d ? d->vendor : ""});
    }
}

const clap_preset_discovery_provider_descriptor* PresetProviders::descriptor(std::uint32_t index) const {
    return index < descriptors_.size() ? &descriptors_[index] : nullptr;
}

const clap_preset_discovery_provider* PresetProviders::create(const clap_preset_discovery_indexer* indexer,
                                                              const char* providerId) const noexcept {
    if (!providerId) return nullptr;
    for (std::size_t i = 0; i < descriptors_.size(); ++i) {
        const char* id = descriptors_[i].id;
        if (id && *id && std::strcmp(id, providerId) == 0) return createPresetProvider(*products_[i], descriptors_[i], indexer);
    }
    return nullptr;
}

} // namespace kit::clap
