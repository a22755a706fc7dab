#include "kit/vst3/HostContextMenu.h"

#include <algorithm>

#include "kit/vst3/Text.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

using Item = IContextMenuItem;
constexpr std::size_t kNameUnits = sizeof(String128) / sizeof(char16);

bool has(int32 flags, int32 mask) { return (flags & mask) == mask; }

bool add(const clap_context_menu_builder& b, clap_context_menu_item_kind_t kind, const void* data) {
    return b.add_item && b.add_item(&b, kind, data);
}

bool supports(const clap_context_menu_builder& b, clap_context_menu_item_kind_t kind) {
    return b.supports && b.supports(&b, kind);
}

// One host item read whole; false when the menu does not give it.
bool readItem(IContextMenu& menu, int32 index, Item& item, IContextMenuTarget** target) {
    item = Item{};
    *target = nullptr;
    if (menu.getItem(index, item, target) != kResultOk) return false;
    item.name[kNameUnits - 1] = 0; // a host may fill the whole field
    return true;
}

bool isEntry(int32 flags) { return !has(flags, Item::kIsGroupStart) && !(flags & Item::kIsSeparator); }

// The host's items into the plug-in's builder; true when any was added.
bool copyItems(IContextMenu& menu, const clap_context_menu_builder& b) {
    const int32 count = std::clamp<int32>(menu.getItemCount(), 0, HostContextMenu::kMaxItems);
    int32 open = 0;
    bool added = false;
    for (int32 i = 0; i < count; ++i) {
        Item item;
        IContextMenuTarget* target = nullptr; // the menu's own reference
        if (!readItem(menu, i, item, &target)) continue;
        char label[4 * kNameUnits];
        if (!copyUtf16ToUtf8(label, sizeof label, item.name)) label[0] = '\0';
        const int32 f = item.flags;
        const bool enabled = !(f & Item::kIsDisabled);
        if (has(f, Item::kIsGroupStart)) {
            const clap_context_menu_submenu submenu{label, true};
            add(b, CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU, &submenu);
            ++open;
        } else if (has(f, Item::kIsGroupEnd)) {
            if (open == 0) continue;
            add(b, CLAP_CONTEXT_MENU_ITEM_END_SUBMENU, nullptr);
            --open;
        } else if (f & Item::kIsSeparator) {
            add(b, CLAP_CONTEXT_MENU_ITEM_SEPARATOR, nullptr);
        } else if ((f & Item::kIsChecked) && supports(b, CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY)) {
            const clap_context_menu_check_entry entry{label, enabled, true, static_cast<clap_id>(i)};
            add(b, CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY, &entry);
        } else {
            const clap_context_menu_entry entry{label, enabled, static_cast<clap_id>(i)};
            add(b, CLAP_CONTEXT_MENU_ITEM_ENTRY, &entry);
        }
        added = true;
    }
    for (; open > 0; --open) add(b, CLAP_CONTEXT_MENU_ITEM_END_SUBMENU, nullptr);
    return added;
}

bool sameTarget(const clap_context_menu_target& a, const clap_context_menu_target& b) {
    return a.kind == b.kind && (a.kind != CLAP_CONTEXT_MENU_TARGET_KIND_PARAM || a.id == b.id);
}

} // namespace

HostContextMenu::~HostContextMenu() { setHandler(nullptr); }

void HostContextMenu::setHandler(IComponentHandler* handler) {
    close();
    if (handler_) handler_->release();
    handler_ = nullptr;
    IComponentHandler3* h3 = nullptr;
    if (handler && handler->queryInterface(IComponentHandler3::iid, reinterpret_cast<void**>(&h3)) == kResultOk)
        handler_ = h3;
    available_ = handler_ != nullptr;
}

bool HostContextMenu::open(IPlugView* view, const clap_context_menu_target& target) {
    close();
    if (!handler_) return false;
    const ParamID param = target.id;
    if (target.kind == CLAP_CONTEXT_MENU_TARGET_KIND_PARAM)
        menu_ = handler_->createContextMenu(view, &param);
    else if (target.kind == CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL)
        menu_ = handler_->createContextMenu(view, nullptr);
    target_ = target;
    return menu_ != nullptr;
}

void HostContextMenu::close() {
    if (menu_) menu_->release();
    menu_ = nullptr;
}

bool HostContextMenu::populate(IPlugView* view, const clap_context_menu_target& target,
                               const clap_context_menu_builder& builder) {
    if (!open(view, target)) return false;
    // The builder is the plug-in's: whatever it calls back into, the menu read stays alive.
    IContextMenu* menu = menu_;
    menu->addRef();
    copyItems(*menu, builder);
    menu->release();
    return true;
}

bool HostContextMenu::perform(IPlugView* view, const clap_context_menu_target& target, clap_id action) {
    if (!(menu_ && sameTarget(target, target_)) && !open(view, target)) return false;
    if (action >= static_cast<clap_id>(std::clamp<int32>(menu_->getItemCount(), 0, kMaxItems))) return false;
    // The host's action may call back into the plug-in and, through it, replace the menu kept.
    IContextMenu* menu = menu_;
    menu->addRef();
    Item item;
    IContextMenuTarget* receiver = nullptr;
    bool done = false;
    if (readItem(*menu, static_cast<int32>(action), item, &receiver) && isEntry(item.flags) &&
        !(item.flags & Item::kIsDisabled)) {
        // An item without a target of its own belongs to the menu.
        if (receiver)
            receiver->addRef();
        else if (menu->queryInterface(IContextMenuTarget::iid, reinterpret_cast<void**>(&receiver)) != kResultOk)
            receiver = nullptr;
        if (receiver) {
            done = receiver->executeMenuItem(item.tag) == kResultOk;
            receiver->release();
        }
    }
    menu->release();
    return done;
}

} // namespace kit::vst3
