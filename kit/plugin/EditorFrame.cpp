/*
 * Keeps the editor's settings valid with or without an open window, and routes pixel resizes
 * through the window's fitting and then the host's consent. A zoom change instead rescales the
 * window first and then tells the host its new size.
 */
#include "kit/plugin/EditorFrame.h"

#include "kit/plugin/HostServices.h"
#include "kit/state/EditorSize.h"

namespace kit {

void EditorFrame::setZoom(double zoom) {
    settings_.zoom = limitZoom(zoom, settings_.zoom);
    if (!window_) return;
    window_->setZoom(settings_.zoom);
    const PixelSize s = window_->size();
    host::requestResize(host_, s.width, s.height);
}

void EditorFrame::setEditorSize(float width, float height) {
    settings_.width = width;
    settings_.height = height;
}

Size EditorFrame::editorSize() const {
    // A width of zero or less, or NaN, means that no size is stored.
    if (settings_.width > 0.0f) return {settings_.width, settings_.height};
    return defaultEditorSize();
}

void EditorFrame::resizeEditor(std::uint32_t width, std::uint32_t height) {
    if (!window_) return;
    // Fitted before asking, because setSize refuses a size that fitting would change.
    const PixelSize fitted = window_->adjustSize({width, height});
    if (host::requestResize(host_, fitted.width, fitted.height)) window_->setSize(fitted);
}

void EditorFrame::applyLoadedSize(Size size) {
    setEditorSize(size.width, size.height);
    resizeOpenWindow(size);
}

void EditorFrame::open(std::unique_ptr<Editor> window) {
    // Swapping first means window_ already refers to the new window while the old one is
    // destroyed.
    window_.swap(window);
    window.reset();
}

void EditorFrame::resizeOpenWindow(Size logical) {
    if (!window_) return;
    const Size fallback = defaultEditorSize();
    const float width = usableEditorSide(logical.width, fallback.width);
    const float height = usableEditorSide(logical.height, fallback.height);
    resizeEditor(pixelLength(width, settings_.zoom), pixelLength(height, settings_.zoom));
    // The window stores the size it took; a side it could only take limited, or as the
    // default, stays in the setting as it was read.
    if (!(width == logical.width)) settings_.width = logical.width;
    // Negated equality also holds for NaN, so a NaN side is put back as well.
    if (!(height == logical.height)) settings_.height = logical.height;
}

} // namespace kit
