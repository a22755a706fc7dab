/*
 * Fills two CLAP callback tables with captureless lambdas that append what a provider reports to
 * plain vectors. Each table carries a data pointer back to its C++ object, which is how a C
 * callback finds the vectors to write to. A test passes clap() to the module's code, lets it make
 * its calls and then reads the vectors. Texts are copied into std::string during the callback, so
 * the records do not depend on how long the provider keeps its own strings.
 */
#pragma once
// A host's preset indexer for tests: reaches a module's preset discovery factory, makes its
// providers and records what they declare and what their metadata says, through the CLAP ABI
// only. Main thread.
#include <cstdint>
#include <string>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "tools/clap-hosting/ClapModule.h"

namespace kit::test {

// Needs a loaded module, as entry() is dereferenced unchecked. The cast is unchecked too, so an id
// other than the default must name a factory of this same type, or one the module answers with
// null.
inline const clap_preset_discovery_factory* presetDiscoveryFactory(const hosting::ClapModule& module,
                                                                   const char* id = CLAP_PRESET_DISCOVERY_FACTORY_ID) {
    return static_cast<const clap_preset_discovery_factory*>(module.entry()->get_factory(id));
}

// A null text is recorded as "<null>".
inline std::string textOrNull(const char* s) { return s ? s : "<null>"; }

class TestIndexer {
public:
    struct Location {
        uint32_t flags;
        std::string name;
        uint32_t kind;
        std::string location;
    };
    std::vector<std::pair<std::string, std::string>> fileTypes; // name, extension
    std::vector<Location> locations;

    TestIndexer() {
        indexer_.clap_version = CLAP_VERSION;
        indexer_.name = "kit test indexer";
        indexer_.vendor = "";
        indexer_.url = "";
        indexer_.version = "1";
        // The callbacks get only the table pointer, so self() recovers the object from here.
        indexer_.indexer_data = this;
        indexer_.declare_filetype = [](const clap_preset_discovery_indexer* i, const clap_preset_discovery_filetype* t) {
            self(i)->fileTypes.emplace_back(textOrNull(t->name), textOrNull(t->file_extension));
            return true;
        };
        // Flags and kind are kept as raw numbers, so a test can compare them with the CLAP
        // constants, even for a combination the provider should not send.
        indexer_.declare_location = [](const clap_preset_discovery_indexer* i, const clap_preset_discovery_location* l) {
            self(i)->locations.push_back({l->flags, textOrNull(l->name), l->kind, textOrNull(l->location)});
            return true;
        };
        // Accepted, so the provider carries on, but nothing is recorded.
        indexer_.declare_soundpack = [](const clap_preset_discovery_indexer*, const clap_preset_discovery_soundpack*) {
            return true;
        };
        indexer_.get_extension = [](const clap_preset_discovery_indexer*, const char*) -> const void* { return nullptr; };
    }
    // A copy's indexer_data would still point at the first object, and its callbacks would record
    // there.
    TestIndexer(const TestIndexer&) = delete;
    TestIndexer& operator=(const TestIndexer&) = delete;

    // The pointer leads into this object, which must outlive every provider made with it.
    const clap_preset_discovery_indexer* clap() const { return &indexer_; }

private:
    static TestIndexer* self(const clap_preset_discovery_indexer* i) { return static_cast<TestIndexer*>(i->indexer_data); }
    clap_preset_discovery_indexer indexer_{};
};

// Records the presets a provider's get_metadata describes; begin_preset refuses after `limit`.
class TestMetadata {
public:
    struct Preset {
        std::string name;
        std::string loadKey;
        std::vector<std::string> pluginIds; // "abi:id"
        uint32_t flags = 0;
        std::vector<std::string> features;
        std::vector<std::string> creators;
    };
    std::vector<Preset> presets;
    std::vector<std::string> errors;
    // The default sets no bound. With 2, the third begin_preset returns false and adds nothing.
    std::size_t limit = SIZE_MAX;

    TestMetadata() {
        receiver_.receiver_data = this;
        // The numeric error code is dropped; only the message is kept.
        receiver_.on_error = [](const Receiver* r, int32_t, const char* message) {
            self(r)->errors.push_back(textOrNull(message));
        };
        receiver_.begin_preset = [](const Receiver* r, const char* name, const char* key) {
            TestMetadata* m = self(r);
            // A placeholder made by current() counts towards the limit as well.
            if (m->presets.size() >= m->limit) return false;
            m->presets.push_back({textOrNull(name), textOrNull(key), {}, 0, {}, {}});
            return true;
        };
        receiver_.add_plugin_id = [](const Receiver* r, const clap_universal_plugin_id* id) {
            self(r)->current().pluginIds.push_back(textOrNull(id->abi) + ":" + textOrNull(id->id));
        };
        // Set although it records nothing: a provider may call it, and a null function pointer
        // would crash.
        receiver_.set_soundpack_id = [](const Receiver*, const char*) {};
        // Assigns rather than merges, so the last call for a preset wins.
        receiver_.set_flags = [](const Receiver* r, uint32_t flags) { self(r)->current().flags = flags; };
        receiver_.add_creator = [](const Receiver* r, const char* c) { self(r)->current().creators.push_back(textOrNull(c)); };
        receiver_.set_description = [](const Receiver*, const char*) {};
        receiver_.set_timestamps = [](const Receiver*, clap_timestamp, clap_timestamp) {};
        receiver_.add_feature = [](const Receiver* r, const char* f) { self(r)->current().features.push_back(textOrNull(f)); };
        receiver_.add_extra_info = [](const Receiver*, const char*, const char*) {};
    }
    TestMetadata(const TestMetadata&) = delete;
    TestMetadata& operator=(const TestMetadata&) = delete;

    const clap_preset_discovery_metadata_receiver* clap() const { return &receiver_; }

private:
    using Receiver = clap_preset_discovery_metadata_receiver;
    static TestMetadata* self(const Receiver* r) { return static_cast<TestMetadata*>(r->receiver_data); }
    // A call about a preset before any begin_preset is recorded on a preset of its own.
    Preset& current() {
        // The placeholder name makes a wrong call order visible to the test instead of crashing on
        // back() of an empty vector.
        if (presets.empty()) presets.push_back({"<before begin_preset>", "", {}, 0, {}, {}});
        return presets.back();
    }
    Receiver receiver_{};
};

} // namespace kit::test
