#pragma once
#include <atomic>

#include "kit/clapapi/ClapApi.h"
#include "kit/vst3/Vst3Api.h"

namespace kit::vst3 {

// The VST3 host's context menu, handed to a CLAP plug-in through the CLAP host context-menu
// calls. The host's component handler makes the menu (IComponentHandler3) for a parameter, or
// a general one; populate copies its items into the plug-in's builder, and perform runs the
// one the user chose through the item's target (or the menu's own). The plug-in always draws
// the menu itself.
//
// Items map as follows: a group start becomes a submenu up to its group end (ends without a
// start are dropped, groups the host leaves open are closed), a separator a separator, a
// checked item a check entry, any other an entry, disabled when the host says so. A group
// start always carries VST3's disabled bit, so submenus are always enabled; other flag bits
// are ignored. An entry's CLAP action id is its index in the host's menu. At most kMaxItems
// of the host's items are read.
//
// The menu made for populate is kept for perform; a perform for another target makes that
// target's menu afresh. Main thread only, except available().
class HostContextMenu {
public:
    static constexpr Steinberg::int32 kMaxItems = 4096;

    HostContextMenu() = default;
    ~HostContextMenu();
    HostContextMenu(const HostContextMenu&) = delete;
    HostContextMenu& operator=(const HostContextMenu&) = delete;

    // The host's component handler, or null. Only a handler with IComponentHandler3 makes menus.
    void setHandler(Steinberg::Vst::IComponentHandler* handler);
    // Whether the handler makes menus (any thread).
    bool available() const { return available_; }

    // view: the plug-in's open editor view, or null. False when the host makes no menu or the
    // target is neither a parameter nor global.
    bool populate(Steinberg::IPlugView* view, const clap_context_menu_target& target,
                  const clap_context_menu_builder& builder);
    // False when the action names no entry of the menu, a disabled one, or the host refuses.
    bool perform(Steinberg::IPlugView* view, const clap_context_menu_target& target, clap_id action);

private:
    // Makes the host's menu for the target, replacing the one kept.
    bool open(Steinberg::IPlugView* view, const clap_context_menu_target& target);
    void close();

    Steinberg::Vst::IComponentHandler3* handler_ = nullptr;
    Steinberg::Vst::IContextMenu* menu_ = nullptr;
    clap_context_menu_target target_{};
    std::atomic<bool> available_{false};
};

} // namespace kit::vst3
