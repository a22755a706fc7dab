#pragma once
#include <atomic>

#include "kit/vst3/Vst3Api.h"

namespace kit::vst3 {

class Component;

// The plug-in's editor as a VST3 view, over the CLAP gui extension: the CLAP editor is
// created with the view and embedded into the host's window on attach (an X11 window id on
// Linux, an HWND on Windows). Sizes pass through unchanged in pixels; the content scale goes
// to set_scale.
// Main thread.
class PlugView final : public Steinberg::IPlugView, public Steinberg::IPlugViewContentScaleSupport {
public:
    explicit PlugView(Component* owner);

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    Steinberg::tresult PLUGIN_API isPlatformTypeSupported(Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API attached(void* parent, Steinberg::FIDString type) override;
    Steinberg::tresult PLUGIN_API removed() override;
    Steinberg::tresult PLUGIN_API onWheel(float distance) override;
    Steinberg::tresult PLUGIN_API onKeyDown(Steinberg::char16 key, Steinberg::int16 keyCode,
                                            Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API onKeyUp(Steinberg::char16 key, Steinberg::int16 keyCode,
                                          Steinberg::int16 modifiers) override;
    Steinberg::tresult PLUGIN_API getSize(Steinberg::ViewRect* size) override;
    Steinberg::tresult PLUGIN_API onSize(Steinberg::ViewRect* newSize) override;
    Steinberg::tresult PLUGIN_API onFocus(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setFrame(Steinberg::IPlugFrame* frame) override;
    Steinberg::tresult PLUGIN_API canResize() override;
    Steinberg::tresult PLUGIN_API checkSizeConstraint(Steinberg::ViewRect* rect) override;
    Steinberg::tresult PLUGIN_API setContentScaleFactor(ScaleFactor factor) override;

    // The CLAP editor exists (create succeeded and the plug-in is still there).
    bool created() const { return created_; }
    // The plug-in asks for a new size: the host's frame decides.
    bool requestResize(uint32_t width, uint32_t height);
    // The component goes away before the view: the CLAP editor is destroyed now.
    void dropPlugin();

private:
    ~PlugView();
    void destroyEditor();

    std::atomic<Steinberg::uint32> refs_{1};
    Component* owner_;
    Steinberg::IPlugFrame* frame_ = nullptr;
    bool created_ = false;
    bool attached_ = false;
};

} // namespace kit::vst3
