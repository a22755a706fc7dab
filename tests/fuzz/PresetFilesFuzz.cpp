// libFuzzer target: Snapter's user preset folder as a user, another program or a broken disk
// may leave it: any number of files with any bytes, names at the limits of the file system
// and of the preset names (the longest name, a factory preset's, a reserved device name,
// bytes outside ASCII, a folder where a preset file should be), and a favourites file of any
// bytes or a folder in its place. The plug-in lists and applies every preset through its
// presets extension, loads each file through the preset-load extension and describes the
// folder to a host's indexer; every parameter stays in its range, the state saved after each
// preset loads back and settles, and starring a preset keeps every favourite already listed.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "kit/clap/Entry.h"
#include "kit/clap/PresetsExtension.h"
#include "kit/plugin/Plugin.h"
#include "kit/presets/Favourites.h"
#include "kit/presets/PresetStore.h"
#include "product/snapter/SnapterWithoutEditor.h"
#include "tests/fuzz/FuzzBytes.h"
#include "tests/fuzz/FuzzPresetFolder.h"
#include "tests/host/TestHost.h"
#include "tests/host/TestIndexer.h"

namespace {

using kit::fuzz::FuzzBytes;
namespace fs = std::filesystem;

constexpr const clap_plugin_entry& kEntry = kit::clap::entry<ozr::kSnapterWithoutEditor>;

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "preset fuzz: %s\n", what);
    std::abort();
}

// A file name the bytes choose; never empty, never holding a separator or a zero byte.
std::string fileName(FuzzBytes& bytes) {
    static const char* const kNames[] = {"Tight Kick", "CON", "nul", "com1.txt", ".", " Lead ", "a.b", "User"};
    std::string stem;
    switch (bytes.below(5)) {
    case 0: stem = bytes.pick(kNames); break;
    case 1: stem = std::string(251, static_cast<char>('A' + bytes.below(26))); break; // 255 with ".txt"
    case 2: stem = "\xc3\xa9t\xc3\xa9 \xe2\x99\xaa"; break;
    default: stem = bytes.text(60);
    }
    for (char& c : stem)
        if (c == '/' || c == '\0') c = '_';
    if (stem.empty() || stem == "." || stem == "..") stem = "x";
    static const char* const kExtensions[] = {".txt", ".txt", ".txt", ".TXT", "", ".txt.bak"};
    std::string name = stem + bytes.pick(kExtensions);
    return name.size() > 255 ? name.substr(0, 255) : name;
}

void layOut(FuzzBytes& bytes, const fs::path& folder) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    const std::uint32_t files = bytes.below(5);
    for (std::uint32_t i = 0; i < files; ++i) {
        const fs::path file = folder / fileName(bytes);
        if (bytes.below(8) == 0) {
            fs::create_directories(file, ignored);
            continue;
        }
        std::string text = bytes.flag() ? "kit-state 1\n" : "";
        text += i + 1 == files ? std::string(bytes.rest()) : bytes.text();
        std::ofstream(file, std::ios::binary) << text;
    }
    const fs::path favourites = folder / kit::kFavouritesFile;
    switch (bytes.below(4)) {
    case 0: break;
    case 1: fs::create_directories(favourites, ignored); break;
    default: std::ofstream(favourites, std::ios::binary) << bytes.text();
    }
}

template <class T>
const T* ext(const clap_plugin* p, const char* id) {
    return static_cast<const T*>(p->get_extension(p, id));
}

void requireSound(const clap_plugin* plugin) {
    const auto* params = ext<clap_plugin_params>(plugin, CLAP_EXT_PARAMS);
    for (std::uint32_t i = 0; i < params->count(plugin); ++i) {
        clap_param_info info{};
        double v = 0.0;
        require(params->get_info(plugin, i, &info) && params->get_value(plugin, info.id, &v), "a parameter went missing");
        require(!std::isnan(v) && v >= info.min_value && v <= info.max_value, "a parameter outside its range");
    }
}

std::string save(const clap_plugin* plugin) {
    kit::test::OutputStream out;
    require(ext<clap_plugin_state>(plugin, CLAP_EXT_STATE)->save(plugin, out.stream()), "saving failed");
    return out.data;
}

void requireStateSettles(const clap_plugin* plugin) {
    const std::string once = save(plugin);
    kit::test::InputStream in(once);
    require(ext<clap_plugin_state>(plugin, CLAP_EXT_STATE)->load(plugin, in.stream()), "the saved state was refused");
    require(save(plugin) == once, "the state does not settle");
}

void describeToIndexer(const fs::path& folder) {
    const auto* discovery =
        static_cast<const clap_preset_discovery_factory*>(kEntry.get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID));
    kit::test::TestIndexer indexer;
    const clap_preset_discovery_provider* provider =
        discovery->create(discovery, indexer.clap(), discovery->get_descriptor(discovery, 0)->id);
    require(provider != nullptr, "no preset provider");
    if (provider->init(provider)) {
        kit::test::TestMetadata metadata;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(folder, error))
            provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_FILE, entry.path().string().c_str(),
                                   metadata.clap());
        provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_FILE, folder.string().c_str(),
                               metadata.clap());
    }
    provider->destroy(provider);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    kit::fuzz::usePresetFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool entered = kEntry.init("/fuzz/quorvik-snapter.clap");
    require(entered, "the entry refused init");
    const auto* factory = static_cast<const clap_plugin_factory*>(kEntry.get_factory(CLAP_PLUGIN_FACTORY_ID));
    const clap_plugin_descriptor* descriptor = factory->get_plugin_descriptor(factory, 0);
    const fs::path folder = kit::fuzz::pluginPresetFolder(descriptor->id);
    FuzzBytes bytes(data, size);
    layOut(bytes, folder);
    const kit::FavouriteSet starred = kit::readFavourites(folder / kit::kFavouritesFile);

    describeToIndexer(folder);

    kit::test::TestHost host;
    const clap_plugin* plugin = factory->create_plugin(factory, host.clapHost(), descriptor->id);
    require(plugin && plugin->init(plugin), "no plug-in");
    std::vector<std::string> names;
    const auto* presets = ext<kit_plugin_presets>(plugin, KIT_EXT_PRESETS);
    presets->list(plugin, &names, [](void* list, const char* name, const char*) {
        static_cast<std::vector<std::string>*>(list)->emplace_back(name);
    });
    for (const std::string& name : names) {
        presets->apply(plugin, name.c_str());
        requireSound(plugin);
    }
    requireStateSettles(plugin);
    const auto* load = ext<clap_plugin_preset_load>(plugin, CLAP_EXT_PRESET_LOAD);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        load->from_location(plugin, CLAP_PRESET_DISCOVERY_LOCATION_FILE, entry.path().string().c_str(), nullptr);
        requireSound(plugin);
    }
    requireStateSettles(plugin);

    // Starring a preset rewrites the favourites file: every name it listed that can name a
    // preset stays listed, and none such comes in but the starred one's. A line no preset can
    // have may come back changed: "x\r\r" is read as "x\r" (one carriage return goes), which
    // is written as "x\r\n" and so read as "x" the next time.
    if (!names.empty() && !fs::is_directory(folder / kit::kFavouritesFile)) {
        const std::string& name = names[bytes.below(static_cast<std::uint32_t>(names.size()))];
        kit::Plugin::fromClap(plugin)->presets().setFavourite(name, true);
        const kit::FavouriteSet now = kit::readFavourites(folder / kit::kFavouritesFile);
        auto canNamePreset = [](const std::string& n) { return !n.empty() && kit::cleanPresetName(n) == n; };
        if (canNamePreset(name)) require(now.contains(name), "the starred preset is not a favourite");
        for (const std::string& old : starred)
            if (canNamePreset(old)) require(now.contains(old), "a favourite was lost");
        kit::FavouriteSet readAgain;
        for (std::string old : starred) {
            while (!old.empty() && old.back() == '\r') old.pop_back();
            readAgain.insert(old);
        }
        for (const std::string& n : now)
            if (canNamePreset(n)) require(readAgain.contains(n) || n == name, "a favourite came from nowhere");
    }
    plugin->destroy(plugin);
    return 0;
}
