// A framework product's parameter context menu inside the VST3 adapter: the menu the VST3
// host's component handler makes (IComponentHandler3) reaches the product's editor items
// through the CLAP context-menu extension the adapter offers, and a chosen item reaches the
// host's target with its tag.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "kit/clap/Entry.h"
#include "kit/menu/HostMenuBuilder.h"
#include "kit/plugin/ContextMenuItems.h"
#include "kit/vst3/PluginFactory.h"
#include "tests/host/Vst3Host.h"
#include "tests/kit/support/DescribeMenu.h"
#include "tests/kit/support/TestProduct.h"

namespace kit::test::vst3 {
namespace {

using Item = IContextMenuItem;

TestProduct* gMade = nullptr; // the product the factory made last

const ProductDefinition kProduct{.descriptor = &kTestDescriptor,
                                 .params = kTestParams,
                                 .brand = kTestBrand,
                                 .create = [](const clap_host* host, const ProductDefinition& product) -> Plugin* {
                                     gMade = new TestProduct(host, false, product);
                                     return gMade;
                                 }};

// How deep the submenus of a menu go.
std::size_t depth(const std::vector<ui::MenuItem>& items) {
    std::size_t deepest = 0;
    for (const ui::MenuItem& item : items)
        if (item.kind == ui::MenuItemKind::Submenu) deepest = std::max(deepest, 1 + depth(item.items));
    return deepest;
}

class HostMenuVst3 : public ::testing::Test {
protected:
    void SetUp() override {
        PClassInfo info;
        ASSERT_EQ(factory.getClassInfo(0, &info), kResultOk);
        void* obj = nullptr;
        ASSERT_EQ(factory.createInstance(info.cid, IComponent::iid, &obj), kResultOk);
        component = static_cast<IComponent*>(obj);
        ASSERT_EQ(component->initialize(&app), kResultOk);
        product = gMade;
        ASSERT_NE(product, nullptr);
        component->queryInterface(IEditController::iid, reinterpret_cast<void**>(&controller));
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override {
        if (controller) {
            controller->setComponentHandler(nullptr);
            controller->release();
        }
        if (component) {
            component->terminate();
            component->release();
        }
        // Every reference the adapter took is given back.
        EXPECT_EQ(handler.refs, 1);
        EXPECT_EQ(menu.refs, 1);
        EXPECT_EQ(target.refs, 1);
    }
    // The handler offers IComponentHandler3 only when it has a menu to hand out; the adapter
    // asks when it is given the handler.
    void connect(bool withMenu) {
        controller->setComponentHandler(nullptr);
        handler.menu = withMenu ? &menu : nullptr;
        ASSERT_EQ(controller->setComponentHandler(&handler), kResultOk);
    }
    std::vector<ui::MenuItem> items(std::uint32_t id = kGain) { return contextMenuItems(product->editorPorts().parameters, id); }
    std::string described(std::uint32_t id = kGain) { return describeMenu(items(id)); }
    // The context-menu extension the product finds on its host, under either name.
    const clap_host_context_menu* hostMenu(const char* name = CLAP_EXT_CONTEXT_MENU) const {
        const clap_host* h = product->host();
        return static_cast<const clap_host_context_menu*>(h->get_extension(h, name));
    }

    kit::vst3::PluginFactory factory{clap::factory<kProduct>};
    HostApplication app;
    ComponentHandler handler;
    ContextMenu menu;
    ContextMenuTarget target;
    IComponent* component = nullptr;
    IEditController* controller = nullptr;
    TestProduct* product = nullptr;
};

TEST_F(HostMenuVst3, TheHostsItemsFollowTheReset) {
    menu.add("Automate", 11, 0, &target);
    menu.add("", 0, Item::kIsSeparator);
    menu.add("Snap", 12, Item::kIsChecked, &target);
    menu.add("Locked", 13, Item::kIsDisabled, &target);
    menu.add("Modulate", 0, Item::kIsGroupStart);
    menu.add("LFO 1", 14, 0, &target);
    menu.add("LFO 2", 15, Item::kIsChecked | Item::kIsDisabled, &target);
    menu.add("", 0, Item::kIsGroupEnd);
    menu.add("MIDI learn", 16); // no target of its own: the menu's
    connect(true);

    EXPECT_EQ(described(), "entry Reset to 1.00 | - | entry Automate | - | check Snap [on] | entry Locked (off) | "
                           "sub Modulate { entry LFO 1 | check LFO 2 [on] (off) } | entry MIDI learn");
    ASSERT_EQ(handler.menuRequests.size(), 1u);
    EXPECT_TRUE(handler.menuRequests[0].forParam);
    EXPECT_EQ(handler.menuRequests[0].param, static_cast<ParamID>(kGain));
    EXPECT_EQ(handler.menuRequests[0].view, nullptr) << "no editor is open";
    EXPECT_EQ(menu.popups, 0) << "the product draws the menu itself";
}

TEST_F(HostMenuVst3, ChoosingAnItemRunsItsTargetWithItsTag) {
    menu.add("Automate", 11, 0, &target);
    menu.add("Locked", 13, Item::kIsDisabled, &target);
    menu.add("Modulate", 0, Item::kIsGroupStart);
    menu.add("LFO 1", 14, 0, &target);
    menu.add("", 0, Item::kIsGroupEnd);
    menu.add("MIDI learn", 16);
    connect(true);

    std::vector<ui::MenuItem> gain = items(kGain);
    ASSERT_EQ(gain.size(), 6u); // reset, separator, four of the host's
    gain[2].action();
    gain[4].items[0].action();
    gain[5].action();
    EXPECT_EQ(target.executed, (std::vector<int32>{11, 14}));
    EXPECT_EQ(menu.executed, (std::vector<int32>{16}));
    EXPECT_EQ(handler.menuRequests.size(), 1u) << "the menu made for the items serves their actions";

    // A disabled entry does nothing, even when its action is run.
    gain[3].action();
    EXPECT_EQ(target.executed.size(), 2u);

    // Items of an older menu still reach their own parameter's menu.
    const std::vector<ui::MenuItem> newer = items(kToggle);
    ASSERT_FALSE(newer.empty());
    gain[2].action();
    EXPECT_EQ(target.executed, (std::vector<int32>{11, 14, 11}));
    ASSERT_EQ(handler.menuRequests.size(), 3u);
    EXPECT_EQ(handler.menuRequests[1].param, static_cast<ParamID>(kToggle));
    EXPECT_EQ(handler.menuRequests[2].param, static_cast<ParamID>(kGain));
}

TEST_F(HostMenuVst3, WithoutAContextMenuHandlerTheMenuIsTheResetAlone) {
    menu.add("Automate", 11, 0, &target);
    connect(false);
    EXPECT_EQ(hostMenu(CLAP_EXT_CONTEXT_MENU), nullptr);
    EXPECT_EQ(hostMenu(CLAP_EXT_CONTEXT_MENU_COMPAT), nullptr);
    EXPECT_EQ(described(), "entry Reset to 1.00");
    EXPECT_TRUE(handler.menuRequests.empty());

    // A handler that makes menus, but an empty one.
    menu.entries.clear();
    connect(true);
    EXPECT_NE(hostMenu(CLAP_EXT_CONTEXT_MENU), nullptr);
    EXPECT_EQ(hostMenu(CLAP_EXT_CONTEXT_MENU_COMPAT), hostMenu(CLAP_EXT_CONTEXT_MENU));
    EXPECT_EQ(described(), "entry Reset to 1.00");
}

TEST_F(HostMenuVst3, TheExtensionRefusesWhatIsNotItsToDo) {
    menu.add("Automate", 11, 0, &target);
    menu.add("", 0, Item::kIsSeparator);
    connect(true);
    const clap_host_context_menu* ext = hostMenu();
    ASSERT_NE(ext, nullptr);
    const clap_host* h = product->host();
    const clap_context_menu_target gain{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, kGain};
    const clap_context_menu_target unknown{CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, 999};
    const clap_context_menu_target oddKind{7, kGain};
    const clap_context_menu_target global{CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL, 0};

    EXPECT_FALSE(ext->can_popup(h));
    EXPECT_FALSE(ext->popup(h, &gain, 0, 10, 10));
    EXPECT_EQ(menu.popups, 0);
    EXPECT_FALSE(ext->perform(h, &gain, 1)) << "a separator";
    EXPECT_FALSE(ext->perform(h, &gain, 2)) << "past the end";
    EXPECT_FALSE(ext->perform(h, &gain, CLAP_INVALID_ID));
    EXPECT_FALSE(ext->perform(h, &unknown, 0));
    EXPECT_FALSE(ext->perform(h, &oddKind, 0));
    EXPECT_FALSE(ext->perform(h, nullptr, 0));
    EXPECT_TRUE(target.executed.empty());
    EXPECT_EQ(handler.menuRequests.size(), 1u) << "the refused targets ask the host for nothing";

    // Populate belongs to the main thread.
    handler.menuRequests.clear();
    clap::HostMenuBuilder builder({});
    bool answer = true;
    std::thread other([&] { answer = ext->populate(h, &gain, &builder.builder()); });
    other.join();
    EXPECT_FALSE(answer);
    EXPECT_TRUE(builder.take().empty());
    EXPECT_TRUE(handler.menuRequests.empty());

    // A global menu is asked without a parameter.
    EXPECT_TRUE(ext->populate(h, &global, &builder.builder()));
    ASSERT_EQ(handler.menuRequests.size(), 1u);
    EXPECT_FALSE(handler.menuRequests[0].forParam);
    EXPECT_TRUE(ext->perform(h, &global, 0));
    EXPECT_EQ(target.executed, (std::vector<int32>{11}));
}

TEST_F(HostMenuVst3, BadHostMenusStayHarmless) {
    connect(true);
    const auto fill = [&](auto&& add) {
        menu.entries.clear();
        add();
        return items();
    };

    // Thousands of items: the menu keeps the first 256 of the host's.
    std::vector<ui::MenuItem> many = fill([&] {
        for (int i = 0; i < 5000; ++i) menu.add(("Item " + std::to_string(i)).c_str(), i, 0, &target);
    });
    ASSERT_EQ(many.size(), 2u + 256u);
    EXPECT_EQ(many.back().label, "Item 255");

    // Ends without starts are dropped; a group left open is closed.
    EXPECT_EQ(describeMenu(fill([&] {
                  menu.add("", 0, Item::kIsGroupEnd);
                  menu.add("", 0, Item::kIsGroupEnd);
                  menu.add("A", 1, 0, &target);
                  menu.add("Group", 0, Item::kIsGroupStart);
                  menu.add("B", 2, 0, &target);
              })),
              "entry Reset to 1.00 | - | entry A | sub Group { entry B }");

    // Groups nested far too deep end at eight levels.
    std::vector<ui::MenuItem> deep = fill([&] {
        for (int i = 0; i < 40; ++i) menu.add("Deeper", 0, Item::kIsGroupStart);
        menu.add("Bottom", 1, 0, &target);
        for (int i = 0; i < 40; ++i) menu.add("", 0, Item::kIsGroupEnd);
        menu.add("After", 2, 0, &target);
    });
    EXPECT_EQ(depth(deep), 8u);
    EXPECT_EQ(deep.back().label, "After");

    // Unknown flag bits are ignored; a name that fills its whole field is cut, not overrun.
    std::vector<ui::MenuItem> odd = fill([&] {
        menu.add("Odd", 3, 1 << 12, &target);
        menu.add("", 4, 0, &target);
        for (char16& c : menu.entries.back().item.name) c = u'x';
    });
    ASSERT_EQ(odd.size(), 4u);
    EXPECT_EQ(odd[2].kind, ui::MenuItemKind::Entry);
    EXPECT_EQ(odd[2].label, "Odd");
    EXPECT_EQ(odd[3].label, std::string(clap::HostMenuBuilder::kMaxLabelBytes, 'x'));
    odd[2].action();
    EXPECT_EQ(target.executed, (std::vector<int32>{3}));
}

} // namespace
} // namespace kit::test::vst3
