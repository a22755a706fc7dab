// The program list's parts alone: what is read from a preset discovery factory, and when a
// host's value of the program change parameter asks for a load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kit/vst3/FactoryPrograms.h"
#include "kit/vst3/ProgramList.h"

namespace kit::vst3 {
namespace {

// A discovery factory of two providers. What each lists, per location, is the test's.
struct Listed {
    const char* name;
    const char* loadKey;
    const char* pluginId; // null: names no plug-in
};

struct FakeProvider {
    const char* id;
    std::vector<clap_preset_discovery_location> locations;
    std::vector<Listed> presets; // for every location of kind PLUGIN
    bool initOk = true;
};

std::vector<FakeProvider> gProviders;
std::vector<std::string> gMetadataAsked; // kind and location of each get_metadata
int gLiving = 0;

struct Made {
    clap_preset_discovery_provider clap;
    const FakeProvider* fake;
    const clap_preset_discovery_indexer* indexer;
};

const FakeProvider* fakeOf(const clap_preset_discovery_provider* p) { return static_cast<Made*>(p->provider_data)->fake; }

bool init(const clap_preset_discovery_provider* p) {
    auto* m = static_cast<Made*>(p->provider_data);
    for (const auto& l : m->fake->locations) m->indexer->declare_location(m->indexer, &l);
    return m->fake->initOk;
}
void destroy(const clap_preset_discovery_provider* p) {
    delete static_cast<Made*>(p->provider_data);
    --gLiving;
}
bool getMetadata(const clap_preset_discovery_provider* p, uint32_t kind, const char* location,
                 const clap_preset_discovery_metadata_receiver* r) {
    gMetadataAsked.push_back(std::to_string(kind) + ":" + (location ? location : "<null>"));
    for (const Listed& l : fakeOf(p)->presets) {
        if (!r->begin_preset(r, l.name, l.loadKey)) return true;
        const clap_universal_plugin_id other{"vst3", "org.example.me"}; // the same id in another format
        r->add_plugin_id(r, &other);
        if (l.pluginId) {
            const clap_universal_plugin_id id{"clap", l.pluginId};
            r->add_plugin_id(r, &id);
        }
        r->add_feature(r, "Kick");
        r->set_flags(r, CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
    }
    return true;
}
const void* extension(const clap_preset_discovery_provider*, const char*) { return nullptr; }

const clap_preset_discovery_provider_descriptor kDescriptors[] = {
    {CLAP_VERSION_INIT, "org.example.first", "First", "Example"},
    {CLAP_VERSION_INIT, "org.example.second", "Second", "Example"},
};

uint32_t count(const clap_preset_discovery_factory*) { return static_cast<uint32_t>(gProviders.size()); }
const clap_preset_discovery_provider_descriptor* descriptor(const clap_preset_discovery_factory*, uint32_t i) {
    return i < gProviders.size() ? &kDescriptors[i] : nullptr;
}
const clap_preset_discovery_provider* create(const clap_preset_discovery_factory*,
                                             const clap_preset_discovery_indexer* indexer, const char* id) {
    for (std::size_t i = 0; i < gProviders.size(); ++i) {
        if (std::strcmp(id, kDescriptors[i].id) != 0) continue;
        auto* m = new Made{{&kDescriptors[i], nullptr, init, destroy, getMetadata, extension}, &gProviders[i], indexer};
        m->clap.provider_data = m;
        ++gLiving;
        return &m->clap;
    }
    return nullptr;
}
const clap_preset_discovery_factory kFactory{count, descriptor, create};

constexpr clap_preset_discovery_location kInside{CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT, "Factory",
                                                 CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr};
constexpr clap_preset_discovery_location kFolder{CLAP_PRESET_DISCOVERY_IS_USER_CONTENT, "User",
                                                 CLAP_PRESET_DISCOVERY_LOCATION_FILE, "/presets"};

std::vector<std::string> namesAndKeys(const std::vector<FactoryProgram>& programs) {
    std::vector<std::string> out;
    for (const auto& p : programs) out.push_back(p.name + "|" + p.loadKey);
    return out;
}

TEST(Vst3FactoryPrograms, ThePluginsOwnPresetsInListedOrder) {
    struct Case {
        const char* what;
        std::vector<FakeProvider> providers;
        std::vector<std::string> programs;
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"presets of this plug-in, then another's and one without a load key, are left out",
         {{"org.example.first",
           {kFolder, kInside},
           {{"Tight", "tight", "org.example.me"},
            {"Theirs", "theirs", "org.example.else"},
            {"Keyless", nullptr, "org.example.me"},
            {"Unnamed", "", "org.example.me"},
            {"Nobody's", "nobody", nullptr},
            {"", "open", "org.example.me"}}}},
         {"Tight|tight", "open|open"},
         {"1:<null>"}},
        {"two providers in the factory's order",
         {{"org.example.first", {kInside}, {{"A", "a", "org.example.me"}}},
          {"org.example.second", {kInside}, {{"B", "b", "org.example.me"}}}},
         {"A|a", "B|b"},
         {"1:<null>", "1:<null>"}},
        {"files only: no programs", {{"org.example.first", {kFolder}, {{"A", "a", "org.example.me"}}}}, {}, {}},
        {"a provider that fails its init is asked nothing",
         {{"org.example.first", {kInside}, {{"A", "a", "org.example.me"}}, false}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gProviders = c.providers;
        gMetadataAsked.clear();
        EXPECT_EQ(namesAndKeys(readFactoryPrograms(&kFactory, "org.example.me")), c.programs);
        EXPECT_EQ(gMetadataAsked, c.asked);
        EXPECT_EQ(gLiving, 0);
    }
    EXPECT_TRUE(readFactoryPrograms(nullptr, "org.example.me").empty());
    EXPECT_TRUE(readFactoryPrograms(&kFactory, nullptr).empty());
}

TEST(Vst3ProgramList, AValueAsksForALoadUnlessTheListIsAtIt) {
    ProgramList list;
    ParamTable none;
    list.place(none, ProgramList::kPreferredId);
    EXPECT_FALSE(list.offered());
    EXPECT_EQ(list.requested(0.0), -1);
    EXPECT_NE(list.entry().info.id, ProgramList::kPreferredId); // clear of the id taken
    list.load({{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}});
    ASSERT_TRUE(list.offered());
    EXPECT_TRUE(list.owns(list.entry().info.id));
    EXPECT_EQ(list.entry().stepCount, 3);
    EXPECT_EQ(list.find("C"), 2);
    EXPECT_EQ(list.find("E"), -1);
    EXPECT_EQ(list.at(4), nullptr);

    // Before any choice every program loads, the first among them.
    EXPECT_EQ(list.requested(0.0), 0);
    EXPECT_EQ(list.value(), 0.0);
    list.settle(2);
    EXPECT_DOUBLE_EQ(list.value(), 2.0 / 3.0);
    EXPECT_EQ(list.requested(2.0 / 3.0), -1);
    EXPECT_EQ(list.requested(0.7), -1); // the same step
    EXPECT_EQ(list.requested(1.0), 3);
    // A restored state leaves it where it was; before any choice, at the first.
    list.settle(-1);
    EXPECT_EQ(list.requested(2.0 / 3.0), -1);
    list.load({{"A", "a"}, {"B", "b"}});
    list.settle(-1);
    EXPECT_EQ(list.requested(0.0), -1);
    EXPECT_EQ(list.requested(1.0), 1);
}

} // namespace
} // namespace kit::vst3
