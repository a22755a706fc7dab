#include "kit/clap/PresetProvider.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "kit/platform/NarrowPath.h"
#include "kit/presets/PresetFolder.h"
#include "kit/presets/PresetStore.h"
#include "kit/presets/WholeFile.h"
#include "kit/state/StateText.h"

namespace kit::clap {
namespace {

struct Provider {
    Provider(const ProductDefinition& p, const clap_preset_discovery_indexer& i) : product(p), indexer(i) {}

    clap_preset_discovery_provider clap{};
    const ProductDefinition& product;
    const clap_preset_discovery_indexer& indexer;
    std::string fileTypeName;
    // Read at init, as the folder and its favourites are wanted for every preset.
    PresetStore store{std::nullopt};
    std::string folder;
};

Provider* fromClap(const clap_preset_discovery_provider* p) {
    return p ? static_cast<Provider*>(p->provider_data) : nullptr;
}

std::span<const FactoryPreset> factoryPresets(const ProductDefinition& product) {
    return product.factoryPresets ? product.factoryPresets() : std::span<const FactoryPreset>{};
}

bool init(const clap_preset_discovery_provider* p) {
    Provider* self = fromClap(p);
    if (!self) return false;
    try {
        const clap_plugin_descriptor& d = *self->product.descriptor;
        const clap_preset_discovery_indexer& indexer = self->indexer;
        self->fileTypeName = std::string(d.name ? d.name : "") + " preset";
        if (indexer.declare_filetype) {
            const clap_preset_discovery_filetype type{self->fileTypeName.c_str(), nullptr, "txt"};
            indexer.declare_filetype(&indexer, &type);
        }
        if (!factoryPresets(self->product).empty() && indexer.declare_location) {
            const clap_preset_discovery_location factory{CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "Factory presets",
                                                         CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr};
            indexer.declare_location(&indexer, &factory);
        }
        const auto root = presetFolder(d, self->product.brand.presetFolder);
        self->store = PresetStore(root);
        if (root && indexer.declare_location) {
            self->folder = platform::narrowName(*root);
            const clap_preset_discovery_location user{CLAP_PRESET_DISCOVERY_IS_USER_CONTENT, "User presets",
                                                      CLAP_PRESET_DISCOVERY_LOCATION_FILE, self->folder.c_str()};
            indexer.declare_location(&indexer, &user);
        }
        return true;
    } catch (...) {
        return false;
    }
}

void destroy(const clap_preset_discovery_provider* p) { delete fromClap(p); }

using Receiver = clap_preset_discovery_metadata_receiver;

// What every preset tells after its name: the plug-in it is for, and its flags.
void describe(const Provider& self, const Receiver& r, const std::string& name, uint32_t flags) {
    const clap_universal_plugin_id id{"clap", self.product.descriptor->id};
    if (r.add_plugin_id) r.add_plugin_id(&r, &id);
    if (self.store.isFavourite(name)) flags |= CLAP_PRESET_DISCOVERY_IS_FAVORITE;
    if (r.set_flags) r.set_flags(&r, flags);
    if (const char* vendor = self.product.descriptor->vendor; vendor && *vendor && r.add_creator)
        r.add_creator(&r, vendor);
}

bool factoryMetadata(const Provider& self, const Receiver& r) {
    for (const FactoryPreset& f : factoryPresets(self.product)) {
        if (!r.begin_preset(&r, f.name.c_str(), f.name.c_str())) return true;
        describe(self, r, f.name, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
        if (r.add_feature && !f.category.empty()) r.add_feature(&r, f.category.c_str());
    }
    return true;
}

bool fail(const Receiver& r, const char* message) {
    if (r.on_error) r.on_error(&r, 0, message);
    return false;
}

bool fileMetadata(const Provider& self, const Receiver& r, const char* location) {
    if (!location) return fail(r, "No preset file given");
    const std::filesystem::path file = platform::narrowPath(location);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return fail(r, "The preset file does not exist");
    // Only the header is checked: the rest is read when the preset is loaded.
    const std::optional<std::string> text = readWholeFile(file);
    if (!text) return fail(r, "The preset file cannot be read");
    if (!text->starts_with(kStateHeader)) return fail(r, "The file is not a preset of this plug-in");
    const std::string name = platform::narrowName(file.stem());
    if (!r.begin_preset(&r, name.c_str(), nullptr)) return true;
    describe(self, r, name, CLAP_PRESET_DISCOVERY_IS_USER_CONTENT);
    return true;
}

bool getMetadata(const clap_preset_discovery_provider* p, uint32_t kind, const char* location,
                 const Receiver* receiver) {
    Provider* self = fromClap(p);
    if (!self || !receiver || !receiver->begin_preset) return false;
    try {
        if (kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN) return factoryMetadata(*self, *receiver);
        if (kind == CLAP_PRESET_DISCOVERY_LOCATION_FILE) return fileMetadata(*self, *receiver, location);
        return fail(*receiver, "Unknown kind of preset location");
    } catch (...) {
        return false;
    }
}

const void* getExtension(const clap_preset_discovery_provider*, const char*) { return nullptr; }

} // namespace

const clap_preset_discovery_provider* createPresetProvider(const ProductDefinition& product,
                                                           const clap_preset_discovery_provider_descriptor& descriptor,
                                                           const clap_preset_discovery_indexer* indexer) noexcept {
    if (!indexer || !product.descriptor) return nullptr;
    try {
        auto* provider = new Provider(product, *indexer);
        provider->clap = {&descriptor, provider, init, destroy, getMetadata, getExtension};
        return &provider->clap;
    } catch (...) {
        return nullptr;
    }
}

} // namespace kit::clap
