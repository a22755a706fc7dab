// A parameter's context menu items, built through a test product's real editor context: the
// plug-in asks the test host's context-menu extension through the host record, as it asks any
// host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/plugin/ContextMenuItems.h"
#include "tests/host/TestHost.h"
#include "tests/kit/support/DescribeMenu.h"
#include "tests/kit/support/HostMenuCalls.h"
#include "tests/kit/support/TestProduct.h"

namespace kit::test {
namespace {

// A host menu with every kind, an unknown kind and unbalanced ends.
bool busyHostMenu(const clap_context_menu_target&, const clap_context_menu_builder& b) {
    const HostMenuCalls host(b);
    host.end(); // an end before any begin
    host.title("Host");
    host.entry("Automate", 101);
    host.check("Snap", 102, true);
    EXPECT_FALSE(host.add(42, nullptr)) << "unknown kind";
    host.begin("Modulate");
    host.entry("LFO 1", 103);
    host.separator();
    host.entry("LFO 2", 104, false);
    host.end();
    host.end(); // one end too many
    host.entry("MIDI learn", 105);
    return true;
}

// The expected text for busyHostMenu: the reset and a separator come before the host's items, the
// stray ends change nothing, and the unknown kind leaves no trace. "MIDI learn" lands at the top
// level because the surplus end had nothing to close.
const char* const kBusyMenu = "entry Reset to 1.00 | - | title Host | entry Automate | check Snap [on] | "
                              "sub Modulate { entry LFO 1 | - | entry LFO 2 (off) } | entry MIDI learn";

class ContextMenuItemsTest : public ::testing::Test {
protected:
    std::vector<ui::MenuItem> itemsFor(std::uint32_t id) { return contextMenuItems(plugin.editorPorts().parameters, id); }

    // Declared before the plug-in, which takes its host record at construction and is destroyed
    // first.
    TestHost host;
    TestProduct plugin{host.clapHost()};
};

TEST_F(ContextMenuItemsTest, HostItemsFollowTheResetUnderEitherName) {
    using Names = std::vector<std::string>;
    const struct {
        const char* offered;
        Names asked;
    } cases[] = {
        {CLAP_EXT_CONTEXT_MENU, Names{"clap.context-menu/1"}},
        {CLAP_EXT_CONTEXT_MENU_COMPAT, Names{"clap.context-menu/1", "clap.context-menu.draft/0"}},
    };
    // The same plug-in serves both rounds although the offered name changes, so the extension has
    // to be looked up when a menu is built, not kept from the plug-in's construction.
    for (const auto& [name, asked] : cases) {
        host.contextMenuName = name;
        host.populateMenu = busyHostMenu;
        // Both logs are emptied so that the second round's counts and lookups do not include the
        // first's.
        host.menuPopulates.clear();
        host.menuLookups.clear();
        EXPECT_EQ(describeMenu(itemsFor(kGain)), kBusyMenu) << name;
        EXPECT_EQ(host.menuLookups, asked) << "the final name first, then the draft";
        ASSERT_EQ(host.menuPopulates.size(), 1u) << name;
        EXPECT_EQ(host.menuPopulates[0].kind, static_cast<uint32_t>(CLAP_CONTEXT_MENU_TARGET_KIND_PARAM));
        EXPECT_EQ(host.menuPopulates[0].id, kGain);
    }
    EXPECT_EQ(host.menuPopups, 0) << "the menu is always the plug-in's own";
}

TEST_F(ContextMenuItemsTest, HostEntriesPerformTheirActionForTheParameter) {
    host.contextMenuName = CLAP_EXT_CONTEXT_MENU;
    host.populateMenu = busyHostMenu;
    const std::vector<ui::MenuItem> items = itemsFor(kToggle);
    // The indexes follow kBusyMenu: 0 reset, 1 separator, 2 title, 3 Automate, 4 Snap, 5 Modulate,
    // 6 MIDI learn. The actions run out of menu order, so the ids 103, 102, 105 show that an item
    // carries its own action id.
    items[5].items[0].action(); // LFO 1
    items[4].action();          // Snap
    items[6].action();          // MIDI learn
    ASSERT_EQ(host.menuPerforms.size(), 3u);
    const clap_id expected[] = {103, 102, 105};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(host.menuPerforms[i].action, expected[i]);
        EXPECT_EQ(host.menuPerforms[i].target.kind, static_cast<uint32_t>(CLAP_CONTEXT_MENU_TARGET_KIND_PARAM));
        EXPECT_EQ(host.menuPerforms[i].target.id, kToggle);
    }
    EXPECT_EQ(plugin.params().getValue(kToggle), 0.0) << "the host's actions are the host's own";
}

// The expected text has no separator either, so one may be added only when the host really
// supplied items. In the refusing case the host fills the builder and then returns false: what it
// added must be thrown away.
TEST_F(ContextMenuItemsTest, WithoutHostItemsTheResetStandsAlone) {
    struct Case {
        const char* what;
        const char* name;
        bool (*populate)(const clap_context_menu_target&, const clap_context_menu_builder&);
    };
    const Case cases[] = {
        {"no extension", nullptr, busyHostMenu},
        {"another extension's name", "clap.context-menu.draft/1", busyHostMenu},
        {"populate refuses", CLAP_EXT_CONTEXT_MENU,
         [](const clap_context_menu_target& t, const clap_context_menu_builder& b) { return !busyHostMenu(t, b); }},
        {"populate adds nothing", CLAP_EXT_CONTEXT_MENU, nullptr},
        {"every item refused or empty", CLAP_EXT_CONTEXT_MENU,
         [](const clap_context_menu_target&, const clap_context_menu_builder& b) {
             const HostMenuCalls host(b);
             host.add(9, nullptr);
             // A known kind without its data gives no menu item, just as the unknown kind 9 gives
             // none.
             host.add(CLAP_CONTEXT_MENU_ITEM_ENTRY, nullptr);
             host.end();
             return true;
         }},
    };
    for (const Case& c : cases) {
        host.contextMenuName = c.name;
        host.populateMenu = c.populate;
        EXPECT_EQ(describeMenu(itemsFor(kGain)), "entry Reset to 1.00") << c.what;
    }
    // Built without a host record, so there is no extension to ask for; the toggle's default is
    // worded "Off" rather than shown as a number.
    TestProduct hostless;
    EXPECT_EQ(describeMenu(contextMenuItems(hostless.editorPorts().parameters, kToggle)), "entry Reset to Off");
}

TEST_F(ContextMenuItemsTest, UnknownParameterGivesNoMenuAndAsksNoHost) {
    host.contextMenuName = CLAP_EXT_CONTEXT_MENU;
    host.populateMenu = busyHostMenu;
    EXPECT_TRUE(itemsFor(99).empty());
    EXPECT_TRUE(host.menuPopulates.empty());
    // Performing an action for an unknown parameter returns false before the host is reached, so
    // the id check has to cover this path as well as the menu.
    EXPECT_FALSE(plugin.edits().performHostMenu(99, 1));
    EXPECT_TRUE(host.menuPerforms.empty());
}

// The reset label shows the default as the value display shows it, through the display spec.
class PercentDisplay final : public TestProduct {
public:
    using TestProduct::TestProduct;
    // Shows the gain as 0 to 100 percent and passes other parameters through unchanged. The
    // default 1.0, labelled "1.00" without this override, reads "50 %", while the toggle still
    // reads "Off".
    ParamSpec displaySpec(const ParamSpec& spec) const override {
        if (spec.id != kGain) return spec;
        ParamSpec d = spec;
        d.kind = ParamKind::Percent;
        d.min = 0;
        d.max = 100;
        return d;
    }
};

TEST_F(ContextMenuItemsTest, ResetLabelUsesTheDisplaySpec) {
    PercentDisplay shown;
    EXPECT_EQ(describeMenu(contextMenuItems(shown.editorPorts().parameters, kGain)), "entry Reset to 50 %");
    EXPECT_EQ(describeMenu(contextMenuItems(shown.editorPorts().parameters, kToggle)), "entry Reset to Off");
}

TEST_F(ContextMenuItemsTest, ResetIsOneGestureAndOneUndoStep) {
    // Moves the gain off its default, so that the reset has a change to make and the undo a value
    // to return to.
    plugin.edits().setParameter(kGain, 0.25);
    OutputEvents drained;
    // Takes out the edit just queued; otherwise it would come out in the later flush and spoil the
    // count of three events.
    plugin.flushParams(nullptr, drained.list());
    // Read after the setup edit, so the comparison holds whether or not that edit recorded a step
    // of its own.
    const std::size_t stepsBefore = plugin.history().live().undoCount();

    itemsFor(kGain)[0].action();
    EXPECT_EQ(plugin.params().getValue(kGain), 1.0);
    EXPECT_EQ(plugin.history().live().undoCount(), stepsBefore + 1);

    OutputEvents out;
    plugin.flushParams(nullptr, out.list());
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(out.events[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(out.events[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(out.events[1].value, 1.0);
    EXPECT_EQ(out.events[2].type, CLAP_EVENT_PARAM_GESTURE_END);
    for (const auto& e : out.events) EXPECT_EQ(e.paramId, kGain);

    plugin.history().undo();
    EXPECT_EQ(plugin.params().getValue(kGain), 0.25);
}

} // namespace
} // namespace kit::test
