#pragma once
#include <cstdint>

#include "kit/plugin/Size.h"
#include "kit/state/EditorSettings.h"

namespace kit {

// The editor's own settings and the window's size, in logical units unless said otherwise.
// None of them is part of the plug-in's setting, so none is an undo step. Main thread only.
class EditorSettingsPort {
public:
    virtual ~EditorSettingsPort() = default;

    virtual EditorSettings& editorSettings() = 0;
    // Kept inside the zoom's range; an open editor follows.
    virtual void setZoom(double zoom) = 0;
    // The stored size, or the product's default while none is stored.
    virtual Size editorSize() const = 0;
    virtual void setEditorSize(float width, float height) = 0;
    virtual bool isResizable() const = 0;
    virtual Size defaultEditorSize() const = 0;
    virtual Size minimumEditorSize() const = 0;
    // The resize grip's request in pixels: fitted, then applied only if the host agrees.
    virtual void resizeEditor(std::uint32_t width, std::uint32_t height) = 0;
};

} // namespace kit
