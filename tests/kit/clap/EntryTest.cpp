// The entry and factory kit makes of a module's product definitions: the products in the
// order given, each made only for its exact id from its own definition, and no failure of a
// product's construction crossing the plug-in boundary.
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

#include "kit/clap/Entry.h"
#include "tests/kit/support/TestProduct.h"

namespace kit::test {
namespace {

// Copies the shared test descriptor and swaps its id. Only the pointer is stored, so the id has to
// outlive the descriptor, as the string literals below do.
clap_plugin_descriptor withId(const char* id) {
    clap_plugin_descriptor d = kTestDescriptor;
    d.id = id;
    return d;
}

// The descriptors live at namespace scope because the definitions hold their addresses, and the
// tests compare those addresses rather than the contents.
const clap_plugin_descriptor kFirstDescriptor = withId("kit.test.first");
const clap_plugin_descriptor kSecondDescriptor = withId("kit.test.second");
const clap_plugin_descriptor kThrowingDescriptor = withId("kit.test.throwing");
const clap_plugin_descriptor kTestsOnlyDescriptor = withId("kit.test.tests-only");

Plugin* makeTestProduct(const clap_host* host, const ProductDefinition& product) {
    return new TestProduct(host, false, product);
}

const ProductDefinition kFirst{
    .descriptor = &kFirstDescriptor, .params = kTestParams, .brand = kTestBrand, .create = makeTestProduct};
// Differs from kFirst in brand and mode as well as in id, so a product built from the wrong
// definition shows up in the comparisons.
const ProductDefinition kSecond{.descriptor = &kSecondDescriptor,
                                .params = kTestParams,
                                .brand = kAcmeBrand,
                                .mode = PluginMode::EffectWithNotes,
                                .create = makeTestProduct};
const ProductDefinition kThrowing{.descriptor = &kThrowingDescriptor,
                                  .params = kTestParams,
                                  .brand = kTestBrand,
                                  .create = [](const clap_host*, const ProductDefinition&) -> Plugin* {
                                      // Leaves the create function as an exception; the factory
                                      // has to turn it into a null plug-in.
                                      throw std::runtime_error("cannot be made");
                                  }};
// Sets no create function, so it is listed by the factory but cannot be made through it.
const ProductDefinition kTestsOnly{.descriptor = &kTestsOnlyDescriptor, .params = kTestParams, .brand = kTestBrand};

// The order of the arguments is the order in which the factory lists the products.
const clap_plugin_factory* const kFactory = clap::factory<kFirst, kSecond, kThrowing, kTestsOnly>;
const clap_plugin_entry& kEntry = clap::entry<kFirst, kSecond, kThrowing, kTestsOnly>;

TEST(ProductEntry, AnswersThePluginAndPresetDiscoveryFactories) {
    EXPECT_EQ(kEntry.clap_version.major, 1u);
    EXPECT_EQ(kEntry.clap_version.minor, 2u);
    EXPECT_EQ(kEntry.clap_version.revision, 6u);
    EXPECT_TRUE(kEntry.init("/any/path"));
    // The same factory object is expected, not merely an equal one.
    EXPECT_EQ(kEntry.get_factory(CLAP_PLUGIN_FACTORY_ID), kFactory);
    const void* discovery = kEntry.get_factory("clap.preset-discovery-factory/2");
    EXPECT_NE(discovery, nullptr);
    EXPECT_NE(discovery, kFactory);
    // Hosts written against the draft ask by its id.
    EXPECT_EQ(kEntry.get_factory("clap.preset-discovery-factory/draft-2"), discovery);
    // Near misses: another version number, an empty id and the right id in the wrong case.
    for (const char* id : {"clap.preset-discovery-factory/1", "", "CLAP.PLUGIN-FACTORY"})
        EXPECT_EQ(kEntry.get_factory(id), nullptr) << id;
    EXPECT_EQ(kEntry.get_factory(nullptr), nullptr);
    kEntry.deinit();
}

TEST(ProductEntry, ListsTheProductsInOrder) {
    ASSERT_EQ(kFactory->get_plugin_count(kFactory), 4u);
    // The two nulls at the end stand for indexes 4 and 5, just past the four products, where the
    // factory has to answer null.
    const clap_plugin_descriptor* expected[] = {&kFirstDescriptor, &kSecondDescriptor, &kThrowingDescriptor,
                                                &kTestsOnlyDescriptor, nullptr, nullptr};
    for (std::uint32_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(kFactory->get_plugin_descriptor(kFactory, i), expected[i]) << i;
}

TEST(ProductEntry, MakesEachProductFromItsOwnDefinition) {
    for (const ProductDefinition* product : {&kFirst, &kSecond}) {
        const clap_plugin* p = kFactory->create_plugin(kFactory, nullptr, product->descriptor->id);
        ASSERT_NE(p, nullptr) << product->descriptor->id;
        EXPECT_EQ(p->desc, product->descriptor);
        const Plugin* made = Plugin::fromClap(p);
        // Comparing addresses proves that the plug-in refers to the definition itself and not to a
        // copy.
        EXPECT_EQ(&made->product(), product);
        EXPECT_EQ(&made->brand(), &product->brand);
        EXPECT_EQ(made->mode(), product->mode);
        // The caller owns what create_plugin returns and gives it back through its own destroy.
        p->destroy(p);
    }
}

TEST(ProductEntry, AnswersNullWhereNoProductIsMade) {
    // The first three differ from kFirst's id by case, by a trailing space and by being only a
    // prefix. The last two are listed products: one throws while it is made, the other has no
    // create function.
    const char* ids[] = {"kit.test.First", "kit.test.first ", "kit.test.", "", nullptr,
                         kThrowingDescriptor.id, kTestsOnlyDescriptor.id};
    for (const char* id : ids)
        EXPECT_EQ(kFactory->create_plugin(kFactory, nullptr, id), nullptr) << (id ? id : "null");
}

} // namespace
} // namespace kit::test
