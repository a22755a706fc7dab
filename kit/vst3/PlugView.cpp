#include "kit/vst3/PlugView.h"

#include <cstring>

#include "kit/platform/GuiApi.h"
#include "kit/vst3/Component.h"

namespace kit::vst3 {

using namespace Steinberg;

namespace {

#ifdef _WIN32
const FIDString kPlatformType = kPlatformTypeHWND;
#else
const FIDString kPlatformType = kPlatformTypeX11EmbedWindowID;
#endif

clap_window windowFor(void* parent) {
    clap_window w{};
    w.api = platform::kGuiApi;
#ifdef _WIN32
    w.win32 = parent;
#else
    w.x11 = static_cast<clap_xwnd>(reinterpret_cast<std::uintptr_t>(parent));
#endif
    return w;
}

} // namespace

PlugView::PlugView(Component* owner) : owner_(owner) {
    owner_->addRef();
    const clap_plugin_gui* gui = owner_->gui();
    created_ = gui && gui->create && gui->create(owner_->plugin(), platform::kGuiApi, false);
}

PlugView::~PlugView() {
    destroyEditor();
    owner_->viewClosed(this);
    if (frame_) frame_->release();
    owner_->release();
}

void PlugView::destroyEditor() {
    if (!created_) return;
    const clap_plugin_gui* gui = owner_->gui();
    if (gui && gui->destroy) gui->destroy(owner_->plugin());
    created_ = false;
    attached_ = false;
}

void PlugView::dropPlugin() { destroyEditor(); }

tresult PLUGIN_API PlugView::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    void* found = nullptr;
    if (FUnknownPrivate::iidEqual(iid, FUnknown::iid) || FUnknownPrivate::iidEqual(iid, IPlugView::iid))
        found = static_cast<IPlugView*>(this);
    else if (FUnknownPrivate::iidEqual(iid, IPlugViewContentScaleSupport::iid))
        found = static_cast<IPlugViewContentScaleSupport*>(this);
    *obj = found;
    if (!found) return kNoInterface;
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API PlugView::addRef() { return ++refs_; }

uint32 PLUGIN_API PlugView::release() {
    const uint32 left = --refs_;
    if (left == 0) delete this;
    return left;
}

tresult PLUGIN_API PlugView::isPlatformTypeSupported(FIDString type) {
    return type && std::strcmp(type, kPlatformType) == 0 && owner_->gui() ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API PlugView::attached(void* parent, FIDString type) {
    if (!parent || isPlatformTypeSupported(type) != kResultTrue) return kInvalidArgument;
    const clap_plugin_gui* gui = owner_->gui();
    // A view attached again after removal makes a new CLAP editor.
    if (!created_ && gui->create) created_ = gui->create(owner_->plugin(), platform::kGuiApi, false);
    if (!created_ || attached_) return kResultFalse;
    const clap_window window = windowFor(parent);
    if (!gui->set_parent || !gui->set_parent(owner_->plugin(), &window)) return kResultFalse;
    if (gui->show) gui->show(owner_->plugin());
    attached_ = true;
    return kResultOk;
}

// Removal ends the CLAP editor.
tresult PLUGIN_API PlugView::removed() {
    if (!attached_) return kResultFalse;
    const clap_plugin_gui* gui = owner_->gui();
    if (gui && gui->hide) gui->hide(owner_->plugin());
    destroyEditor();
    return kResultOk;
}

tresult PLUGIN_API PlugView::onWheel(float) { return kResultFalse; }
tresult PLUGIN_API PlugView::onKeyDown(char16, int16, int16) { return kResultFalse; }
tresult PLUGIN_API PlugView::onKeyUp(char16, int16, int16) { return kResultFalse; }

tresult PLUGIN_API PlugView::getSize(ViewRect* size) {
    if (!size) return kInvalidArgument;
    const clap_plugin_gui* gui = owner_->gui();
    uint32_t w = 0;
    uint32_t h = 0;
    if (!created_ || !gui->get_size || !gui->get_size(owner_->plugin(), &w, &h)) return kResultFalse;
    size->left = size->top = 0;
    size->right = static_cast<int32>(w);
    size->bottom = static_cast<int32>(h);
    return kResultOk;
}

tresult PLUGIN_API PlugView::onSize(ViewRect* newSize) {
    if (!newSize) return kInvalidArgument;
    const int32 w = newSize->getWidth();
    const int32 h = newSize->getHeight();
    if (w <= 0 || h <= 0) return kInvalidArgument;
    const clap_plugin_gui* gui = owner_->gui();
    if (!created_ || !gui->set_size) return kResultFalse;
    return gui->set_size(owner_->plugin(), static_cast<uint32_t>(w), static_cast<uint32_t>(h)) ? kResultTrue
                                                                                                : kResultFalse;
}

tresult PLUGIN_API PlugView::onFocus(TBool) { return kResultOk; }

tresult PLUGIN_API PlugView::setFrame(IPlugFrame* frame) {
    if (frame) frame->addRef();
    if (frame_) frame_->release();
    frame_ = frame;
    owner_->setRunLoop(frame);
    return kResultOk;
}

tresult PLUGIN_API PlugView::canResize() {
    const clap_plugin_gui* gui = owner_->gui();
    return created_ && gui->can_resize && gui->can_resize(owner_->plugin()) ? kResultTrue : kResultFalse;
}

tresult PLUGIN_API PlugView::checkSizeConstraint(ViewRect* rect) {
    if (!rect) return kInvalidArgument;
    const clap_plugin_gui* gui = owner_->gui();
    const int32 w = rect->getWidth();
    const int32 h = rect->getHeight();
    uint32_t aw = static_cast<uint32_t>(w > 0 ? w : 0);
    uint32_t ah = static_cast<uint32_t>(h > 0 ? h : 0);
    if (!created_ || !gui->adjust_size || !gui->adjust_size(owner_->plugin(), &aw, &ah)) return kResultFalse;
    rect->right = rect->left + static_cast<int32>(aw);
    rect->bottom = rect->top + static_cast<int32>(ah);
    return kResultTrue;
}

tresult PLUGIN_API PlugView::setContentScaleFactor(ScaleFactor factor) {
    const clap_plugin_gui* gui = owner_->gui();
    if (!created_ || !gui->set_scale || !(factor > 0.0f)) return kResultFalse;
    return gui->set_scale(owner_->plugin(), factor) ? kResultTrue : kResultFalse;
}

bool PlugView::requestResize(uint32_t width, uint32_t height) {
    if (!frame_ || !attached_) return false;
    ViewRect rect(0, 0, static_cast<int32>(width), static_cast<int32>(height));
    return frame_->resizeView(this, &rect) == kResultTrue;
}

} // namespace kit::vst3
