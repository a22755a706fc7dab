// The glue of the editor view: making it, its run loop, the size it asks for and the host's
// context menus it shows.
#include "kit/vst3/Component.h"

#include <cstring>

#include "kit/platform/GuiApi.h"
#include "kit/vst3/PlugView.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

IPlugView* PLUGIN_API Component::createView(FIDString name) {
    if (!name || std::strcmp(name, ViewType::kEditor) != 0 || !plugin_ || !gui_ || view_) return nullptr;
    if (!gui_->is_api_supported || !gui_->is_api_supported(plugin_, platform::kGuiApi, false)) return nullptr;
    PlugView* view = nullptr;
    try {
        view = new PlugView(this);
    } catch (...) {
        return nullptr;
    }
    if (!view->created()) {
        view->release();
        return nullptr;
    }
    view_ = view;
    return view;
}

void Component::viewClosed(PlugView* view) {
    if (view_ == view) view_ = nullptr;
    setRunLoop(nullptr);
}

void Component::setRunLoop(FUnknown* frame) {
#if SMTG_OS_LINUX
    Linux::IRunLoop* loop = nullptr;
    if (frame && frame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&loop)) == kResultOk && loop) {
        runLoop_.attach(loop);
        loop->release();
        return;
    }
    runLoop_.attach(contextLoop_);
#else
    (void)frame;
#endif
}

bool Component::requestResize(uint32_t width, uint32_t height) {
    return isMainThread() && view_ && view_->requestResize(width, height);
}

bool Component::offersContextMenu() const { return hostMenu_.available(); }

bool Component::populateContextMenu(const clap_context_menu_target& target, const clap_context_menu_builder& builder) {
    if (!isMainThread() || !knownMenuTarget(target)) return false;
    return hostMenu_.populate(view_, target, builder);
}

bool Component::performContextMenu(const clap_context_menu_target& target, clap_id action) {
    if (!isMainThread() || !knownMenuTarget(target)) return false;
    return hostMenu_.perform(view_, target, action);
}

bool Component::knownMenuTarget(const clap_context_menu_target& target) const {
    return target.kind == CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL ||
           (target.kind == CLAP_CONTEXT_MENU_TARGET_KIND_PARAM && table_.find(target.id) >= 0);
}

} // namespace kit::vst3
