#pragma once
#include <cstdint>
#include <memory>

#include "kit/clapapi/ClapApi.h"

namespace kit {

struct EditorPorts;

struct PixelSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// What kit::Plugin needs of its open editor window. The window itself lives in the GUI
// library, so the framework core stays free of any window system. Main thread only.
class Editor {
public:
    virtual ~Editor() = default;
    // The logical size times the zoom, rounded.
    virtual PixelSize size() const = 0;
    // The size fitted to the editor's limits.
    virtual PixelSize adjustSize(PixelSize size) const = 0;
    // Refuses sizes adjusting would change; applies any other.
    virtual bool setSize(PixelSize size) = 0;
    virtual bool setParent(const clap_window& window) = 0;
    virtual bool show() = 0;
    virtual bool hide() = 0;
    // The host timer's call, about every 16 ms.
    virtual void tick() = 0;
    // The plug-in's zoom changed (already limited): rescale, keeping the logical size.
    virtual void setZoom(double zoom) = 0;
};

// What a product's editor part hands over in its definition: how to open a window, and the
// GUI and timer extensions hosts reach it through. Without it the plug-in offers no GUI.
struct EditorSupport {
    std::unique_ptr<Editor> (*create)(const EditorPorts& ports);
    const clap_plugin_gui* gui;
    const clap_plugin_timer_support* timer;
};

} // namespace kit
