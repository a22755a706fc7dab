#pragma once
// What a host does with the menu builder the plug-in hands to its populate: one call per item,
// through the builder's own function pointers, answering what add_item answered.
#include "kit/clapapi/ClapApi.h"

namespace kit::test {

class HostMenuCalls {
public:
    explicit HostMenuCalls(const clap_context_menu_builder& builder) : b_(builder) {}

    bool entry(const char* label, clap_id action, bool enabled = true) const {
        const clap_context_menu_entry e{label, enabled, action};
        return add(CLAP_CONTEXT_MENU_ITEM_ENTRY, &e);
    }
    bool check(const char* label, clap_id action, bool checked, bool enabled = true) const {
        const clap_context_menu_check_entry e{label, enabled, checked, action};
        return add(CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY, &e);
    }
    bool separator() const { return add(CLAP_CONTEXT_MENU_ITEM_SEPARATOR, nullptr); }
    bool begin(const char* label, bool enabled = true) const {
        const clap_context_menu_submenu s{label, enabled};
        return add(CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU, &s);
    }
    bool end() const { return add(CLAP_CONTEXT_MENU_ITEM_END_SUBMENU, nullptr); }
    bool title(const char* text) const {
        const clap_context_menu_item_title t{text, true};
        return add(CLAP_CONTEXT_MENU_ITEM_TITLE, &t);
    }
    bool add(clap_context_menu_item_kind_t kind, const void* data) const { return b_.add_item(&b_, kind, data); }
    bool supports(clap_context_menu_item_kind_t kind) const { return b_.supports(&b_, kind); }

private:
    const clap_context_menu_builder& b_;
};

} // namespace kit::test
