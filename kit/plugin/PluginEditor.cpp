// kit::Plugin's editor side: the window's lifetime, its timer and the host's resize calls.
#include "kit/plugin/HostServices.h"
#include "kit/plugin/Plugin.h"
#include "kit/state/EditorSize.h"

namespace kit {

bool Plugin::createEditor() {
    if (!product_.editor) return false;
    std::unique_ptr<Editor> fresh = product_.editor->create(editorContext_);
    if (!fresh) return false;
    // The old window goes only once the new one exists.
    editorWindow_.swap(fresh);
    fresh.reset();
    if (editorTimer_ == CLAP_INVALID_ID) {
        clap_id id = CLAP_INVALID_ID;
        if (host::registerTimer(host_, 16, &id)) editorTimer_ = id;
    }
    return true;
}

void Plugin::onEditorTimer() {
    moveEditBacklog();
    if (editorWindow_) editorWindow_->tick();
}

void Plugin::closeEditor() {
    if (editorTimer_ != CLAP_INVALID_ID) host::unregisterTimer(host_, editorTimer_);
    editorTimer_ = CLAP_INVALID_ID;
    editorWindow_.reset();
}

void Plugin::resizeEditor(std::uint32_t width, std::uint32_t height) {
    if (!editorWindow_) return;
    const PixelSize fitted = editorWindow_->adjustSize({width, height});
    if (host::requestResize(host_, fitted.width, fitted.height)) editorWindow_->setSize(fitted);
}

void Plugin::zoomOpenEditor() {
    if (!editorWindow_) return;
    editorWindow_->setZoom(editorSettings_.zoom);
    const PixelSize s = editorWindow_->size();
    host::requestResize(host_, s.width, s.height);
}

void Plugin::resizeOpenEditor(Size logical) {
    if (!editorWindow_) return;
    const Size fallback = defaultEditorSize();
    const float width = usableEditorSide(logical.width, fallback.width);
    const float height = usableEditorSide(logical.height, fallback.height);
    resizeEditor(pixelLength(width, editorSettings_.zoom), pixelLength(height, editorSettings_.zoom));
    // The window stores the size it took; a side it could only take limited, or as the
    // default, stays in the setting as it was read.
    if (!(width == logical.width)) editorSettings_.width = logical.width;
    if (!(height == logical.height)) editorSettings_.height = logical.height;
}

} // namespace kit
