#pragma once
#include <functional>
#include <string>
#include <vector>

// One entry of a context menu, as plain data: the plug-in core builds the list (its own reset
// entry and the host's items) without drawing anything, and the popup menu shows it.
namespace kit::ui {

enum class MenuItemKind : int { Entry = 0, Check = 1, Separator = 2, Title = 3, Submenu = 4 };

struct MenuItem {
    MenuItemKind kind = MenuItemKind::Entry;
    std::string label{};             // empty for a separator
    bool enabled = true;             // disabled items are greyed and do nothing
    bool checked = false;            // Check items only
    std::function<void()> action{};  // run when an Entry or Check item is chosen; may be empty
    std::vector<MenuItem> items{};   // the contents of a Submenu item
};

} // namespace kit::ui
