/*
 * Turns the calls a host makes through the C struct into a tree of menu items. The two callbacks
 * hold no state: add_item finds its object through ctx and forwards to add, which appends to the
 * innermost open submenu or, with none open, to the top level. take hands the finished tree over
 * and resets the builder for another menu.
 */
#include "kit/menu/HostMenuBuilder.h"

#include <string>
#include <utility>

namespace kit::clap {
namespace {

using ui::MenuItem;
using ui::MenuItemKind;

HostMenuBuilder* self(const clap_context_menu_builder* b) { return static_cast<HostMenuBuilder*>(b->ctx); }

// A host's label, cut on a character boundary so that no UTF-8 sequence is split.
std::string label(const char* text) {
    if (!text) return {};
    std::string s(text);
    if (s.size() <= HostMenuBuilder::kMaxLabelBytes) return s;
    // s[end] is the first byte dropped, so a continuation byte there means the cut falls inside a
    // character. With a two-byte character at bytes 79 and 80, end steps from 80 to 79 and the
    // whole character goes.
    std::size_t end = HostMenuBuilder::kMaxLabelBytes;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    s.resize(end);
    return s;
}

} // namespace

HostMenuBuilder::HostMenuBuilder(std::function<void(clap_id)> perform) : perform_(std::move(perform)) {
    builder_.ctx = this;
    builder_.add_item = [](const clap_context_menu_builder* b, clap_context_menu_item_kind_t kind, const void* data) {
        return self(b)->add(kind, data);
    };
    builder_.supports = [](const clap_context_menu_builder*, clap_context_menu_item_kind_t kind) {
        return supports(kind);
    };
}

// Title is the highest kind accepted, and the default case in add relies on that: it reads the
// data as a title.
bool HostMenuBuilder::supports(clap_context_menu_item_kind_t kind) { return kind <= CLAP_CONTEXT_MENU_ITEM_TITLE; }

bool HostMenuBuilder::add(clap_context_menu_item_kind_t kind, const void* data) {
    if (!supports(kind)) return false;
    // Ends are handled before the limits, so a full menu can still close its submenus. Refused
    // submenus are the innermost ones, so their ends are used up first and leave open_ alone.
    if (kind == CLAP_CONTEXT_MENU_ITEM_END_SUBMENU) {
        if (refusedOpen_ > 0)
            --refusedOpen_;
        else if (!open_.empty())
            open_.pop_back();
        return true;
    }
    const bool needsData = kind != CLAP_CONTEXT_MENU_ITEM_SEPARATOR;
    const bool refused = refusedOpen_ > 0 || count_ >= kMaxItems || (needsData && !data);
    // A refused begin is counted, so that its contents are refused too and its end does not close
    // an accepted submenu.
    if (kind == CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU && (refused || open_.size() >= kMaxDepth)) {
        ++refusedOpen_;
        return false;
    }
    if (refused) return false;

    switch (kind) {
    case CLAP_CONTEXT_MENU_ITEM_ENTRY: {
        const auto* e = static_cast<const clap_context_menu_entry*>(data);
        return append(entry(e->label, e->is_enabled, e->action_id));
    }
    case CLAP_CONTEXT_MENU_ITEM_CHECK_ENTRY: {
        const auto* e = static_cast<const clap_context_menu_check_entry*>(data);
        MenuItem item = entry(e->label, e->is_enabled, e->action_id);
        item.kind = MenuItemKind::Check;
        item.checked = e->is_checked;
        return append(std::move(item));
    }
    case CLAP_CONTEXT_MENU_ITEM_SEPARATOR: return append({.kind = MenuItemKind::Separator, .enabled = false});
    case CLAP_CONTEXT_MENU_ITEM_BEGIN_SUBMENU: {
        const auto* s = static_cast<const clap_context_menu_submenu*>(data);
        append({.kind = MenuItemKind::Submenu, .label = label(s->label), .enabled = s->is_enabled});
        // The pointer is to the submenu just appended, so the append has to come first.
        open_.push_back(&level().back().items);
        return true;
    }
    default: {
        const auto* t = static_cast<const clap_context_menu_item_title*>(data);
        return append({.kind = MenuItemKind::Title, .label = label(t->title), .enabled = false});
    }
    }
}

MenuItem HostMenuBuilder::entry(const char* text, bool enabled, clap_id action) const {
    // The action holds its own copy of perform_, so a chosen item does not need the builder any
    // more.
    return {.kind = MenuItemKind::Entry,
            .label = label(text),
            .enabled = enabled,
            .action = [perform = perform_, action] {
                if (perform) perform(action);
            }};
}

bool HostMenuBuilder::append(MenuItem item) {
    level().push_back(std::move(item));
    ++count_;
    return true;
}

std::vector<MenuItem> HostMenuBuilder::take() {
    // These pointers lead into items_, which now goes to the caller.
    open_.clear();
    refusedOpen_ = 0;
    count_ = 0;
    return std::exchange(items_, {});
}

} // namespace kit::clap
