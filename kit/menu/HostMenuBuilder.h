#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "kit/menu/MenuItem.h"

namespace kit::clap {

// The CLAP menu builder handed to the host's context-menu populate: every item the host adds
// becomes a menu item, and choosing an entry or a check entry later runs `perform` with the
// host's action id. Submenus nest until their end; an end without a begin does nothing.
// Unknown kinds, and items whose data is missing, are refused (add_item answers false).
//
// A host may add without limit, so the builder keeps the menu usable: at most kMaxItems items
// in all, submenus at most kMaxDepth levels deep and labels cut to kMaxLabelBytes. What goes
// beyond is refused; a refused submenu is refused with everything inside it, its end included.
//
// Main thread only. The host may use the builder only during its populate call.
class HostMenuBuilder {
public:
    static constexpr std::size_t kMaxItems = 256;
    static constexpr std::size_t kMaxDepth = 8;
    static constexpr std::size_t kMaxLabelBytes = 80;

    explicit HostMenuBuilder(std::function<void(clap_id)> perform);
    HostMenuBuilder(const HostMenuBuilder&) = delete;
    HostMenuBuilder& operator=(const HostMenuBuilder&) = delete;

    const clap_context_menu_builder& builder() const { return builder_; }

    // What add_item and supports answer.
    bool add(clap_context_menu_item_kind_t kind, const void* data);
    static bool supports(clap_context_menu_item_kind_t kind);

    // The items added so far, top level first; the builder starts afresh.
    std::vector<ui::MenuItem> take();

private:
    ui::MenuItem entry(const char* label, bool enabled, clap_id action) const;
    bool append(ui::MenuItem item);
    std::vector<ui::MenuItem>& level() { return open_.empty() ? items_ : *open_.back(); }

    clap_context_menu_builder builder_{};
    std::function<void(clap_id)> perform_;
    std::vector<ui::MenuItem> items_;
    // The submenus being filled, outermost first. Items are only ever appended to the
    // innermost one, so the vectors these point at never move while they are open.
    std::vector<std::vector<ui::MenuItem>*> open_;
    std::size_t refusedOpen_ = 0; // refused submenus still open inside the current level
    std::size_t count_ = 0;
};

} // namespace kit::clap
