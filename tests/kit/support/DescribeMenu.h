#pragma once
// A menu written out as one line, so that a test compares a whole item tree at once:
// "entry Reset to 1.00 | - | title Host | check Snap [on] | sub More { entry Deep } | entry Off (off)".
// Disabled items end in " (off)"; a check item shows [on] or [ ].
#include <string>
#include <vector>

#include "kit/menu/MenuItem.h"

namespace kit::test {

inline std::string describeMenu(const std::vector<ui::MenuItem>& items) {
    std::string out;
    for (const ui::MenuItem& item : items) {
        if (!out.empty()) out += " | ";
        switch (item.kind) {
        case ui::MenuItemKind::Entry: out += "entry " + item.label; break;
        case ui::MenuItemKind::Check: out += "check " + item.label + (item.checked ? " [on]" : " [ ]"); break;
        case ui::MenuItemKind::Separator: out += "-"; break;
        case ui::MenuItemKind::Title: out += "title " + item.label; break;
        case ui::MenuItemKind::Submenu: out += "sub " + item.label + " { " + describeMenu(item.items) + " }"; break;
        }
        const bool normallyEnabled = item.kind != ui::MenuItemKind::Separator && item.kind != ui::MenuItemKind::Title;
        if (normallyEnabled && !item.enabled) out += " (off)";
    }
    return out;
}

} // namespace kit::test
