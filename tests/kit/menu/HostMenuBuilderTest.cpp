// The builder a host fills with its context-menu items, driven through its CLAP function
// pointers as a host drives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/menu/HostMenuBuilder.h"
#include "tests/kit/support/DescribeMenu.h"
#include "tests/kit/support/HostMenuCalls.h"

namespace kit::test {
namespace {

using clap::HostMenuBuilder;

class HostMenuBuilderTest : public ::testing::Test {
protected:
    std::vector<clap_id> performed;
    HostMenuBuilder builder{[this](clap_id action) { performed.push_back(action); }};
    HostMenuCalls host{builder.builder()};
};

TEST_F(HostMenuBuilderTest, EveryKindBecomesItsItem) {
    EXPECT_TRUE(host.title("Host"));
    EXPECT_TRUE(host.entry("Automate", 11));
    EXPECT_TRUE(host.entry("Learn", 12, false));
    EXPECT_TRUE(host.check("Snap", 13, true));
    EXPECT_TRUE(host.check("Lock", 14, false));
    EXPECT_TRUE(host.check("Grey", 15, true, false));
    EXPECT_TRUE(host.separator());
    EXPECT_TRUE(host.begin("Modulate"));
    EXPECT_TRUE(host.entry("LFO 1", 21));
    EXPECT_TRUE(host.begin("Deeper", false));
    EXPECT_TRUE(host.entry("Inner", 31));
    EXPECT_TRUE(host.end());
    EXPECT_TRUE(host.end());
    EXPECT_TRUE(host.entry("After", 41));
    const std::vector<ui::MenuItem> items = builder.take();
    EXPECT_EQ(describeMenu(items), "title Host | entry Automate | entry Learn (off) | check Snap [on] | check Lock [ ] | "
                                   "check Grey [on] (off) | - | sub Modulate { entry LFO 1 | sub Deeper { entry Inner } (off) } | "
                                   "entry After");
    EXPECT_FALSE(items[0].enabled) << "a title is never chosen";
    EXPECT_FALSE(items[0].action);
}

TEST_F(HostMenuBuilderTest, EntriesPerformTheirOwnActionId) {
    host.entry("A", 7);
    host.check("B", 8, false);
    host.begin("S");
    host.entry("C", 0xFFFFFFFEu);
    std::vector<ui::MenuItem> items = builder.take();
    items[1].action();
    items[2].items[0].action();
    items[0].action();
    EXPECT_EQ(performed, (std::vector<clap_id>{8, 0xFFFFFFFEu, 7}));
}

TEST_F(HostMenuBuilderTest, SupportsTheSixKindsOnly) {
    for (clap_context_menu_item_kind_t k = 0; k <= 5; ++k) EXPECT_TRUE(host.supports(k)) << k;
    for (const clap_context_menu_item_kind_t k : {6u, 7u, 100u, 0xFFFFFFFFu}) EXPECT_FALSE(host.supports(k)) << k;
}

TEST_F(HostMenuBuilderTest, UnknownKindsAndMissingDataAreRefused) {
    const clap_context_menu_entry e{"Looks like an entry", true, 3};
    EXPECT_FALSE(host.add(6, &e));
    EXPECT_FALSE(host.add(0xFFFFFFFFu, nullptr));
    for (const clap_context_menu_item_kind_t k :
         {CLAP_CONTEXT_MENU_ITEM_ENTRY, CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY, CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU,
          CLAP_CONTEXT_MENU_ITEM_TITLE})
        EXPECT_FALSE(host.add(k, nullptr)) << k;
    // A refused submenu takes its contents and its end with it.
    EXPECT_FALSE(host.entry("Inside the refused submenu", 4));
    EXPECT_TRUE(host.end());
    EXPECT_TRUE(host.entry(nullptr, 5)) << "a missing label is an empty one";
    EXPECT_EQ(describeMenu(builder.take()), "entry ");
}

TEST_F(HostMenuBuilderTest, UnbalancedEndsNeverLeaveTheTopLevel) {
    EXPECT_TRUE(host.end());
    EXPECT_TRUE(host.end());
    host.entry("A", 1);
    host.begin("S");
    host.entry("B", 2);
    host.end();
    host.end();
    host.end();
    host.entry("C", 3);
    host.begin("Left open");
    host.entry("D", 4);
    EXPECT_EQ(describeMenu(builder.take()), "entry A | sub S { entry B } | entry C | sub Left open { entry D }");
    // take() starts afresh: nothing is left open.
    host.entry("E", 5);
    EXPECT_EQ(describeMenu(builder.take()), "entry E");
}

TEST_F(HostMenuBuilderTest, ThousandsOfItemsAreCut) {
    int accepted = 0;
    for (int i = 0; i < 5000; ++i) accepted += host.entry(("Item " + std::to_string(i)).c_str(), i) ? 1 : 0;
    EXPECT_EQ(accepted, static_cast<int>(HostMenuBuilder::kMaxItems));
    // A submenu begun past the cap is refused with its contents; its end balances it.
    EXPECT_FALSE(host.begin("Late"));
    EXPECT_FALSE(host.entry("Late item", 1));
    EXPECT_TRUE(host.end());
    const auto items = builder.take();
    ASSERT_EQ(items.size(), HostMenuBuilder::kMaxItems);
    EXPECT_EQ(items.back().label, "Item 255");
}

TEST_F(HostMenuBuilderTest, DeepNestingStopsAtTheDepthCap) {
    for (int i = 0; i < 100; ++i) host.begin(("Level " + std::to_string(i + 1)).c_str());
    host.entry("Deepest", 1);
    for (int i = 0; i < 100; ++i) host.end();
    host.entry("Back at the top", 2);
    const auto items = builder.take();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].label, "Back at the top");
    std::size_t depth = 0;
    const std::vector<ui::MenuItem>* level = &items;
    while (!level->empty() && level->front().kind == ui::MenuItemKind::Submenu) {
        ++depth;
        level = &level->front().items;
    }
    EXPECT_EQ(depth, HostMenuBuilder::kMaxDepth);
    EXPECT_TRUE(level->empty()) << "the entry sat below the cap and is dropped with its submenus";
}

TEST_F(HostMenuBuilderTest, LongLabelsAreCutOnACharacterBoundary) {
    // 79 ASCII bytes and then a two-byte character that would straddle the 80-byte cut.
    const std::string ascii(79, 'a');
    const std::string label = ascii + "\xc3\xa9" + "tail";
    host.entry(label.c_str(), 1);
    host.title(std::string(300, 't').c_str());
    host.entry("short", 2);
    const auto items = builder.take();
    EXPECT_EQ(items[0].label, ascii);
    EXPECT_EQ(items[1].label.size(), HostMenuBuilder::kMaxLabelBytes);
    EXPECT_EQ(items[2].label, "short");
}

} // namespace
} // namespace kit::test
