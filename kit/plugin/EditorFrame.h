#pragma once
#include <cstdint>
#include <memory>

#include "kit/clapapi/ClapApi.h"
#include "kit/plugin/Editor.h"
#include "kit/plugin/EditorSettingsPort.h"

namespace kit {

// The editor's settings (zoom, size, display looks) and the open editor window, if any.
// The zoom is kept inside its range; the size is in logical units, the window's pixel size
// divided by the zoom. An open window follows a new zoom or a restored size, and the host is
// asked to resize. Main thread only.
class EditorFrame final : public EditorSettingsPort {
public:
    // The product's sizes.
    class Product {
    public:
        virtual bool isResizable() const = 0;
        virtual Size defaultEditorSize() const = 0;
        virtual Size minimumEditorSize() const = 0;

    protected:
        ~Product() = default;
    };

    EditorFrame(const Product& product, const clap_host* host) : product_(product), host_(host) {}
    EditorFrame(const EditorFrame&) = delete;
    EditorFrame& operator=(const EditorFrame&) = delete;

    EditorSettings& editorSettings() override { return settings_; }
    const EditorSettings& editorSettings() const { return settings_; }
    void setZoom(double zoom) override;
    Size editorSize() const override;
    void setEditorSize(float width, float height) override;
    bool isResizable() const override { return product_.isResizable(); }
    Size defaultEditorSize() const override { return product_.defaultEditorSize(); }
    Size minimumEditorSize() const override { return product_.minimumEditorSize(); }
    // Fits the size, asks the host and applies it only if the host agrees; nothing without a
    // window.
    void resizeEditor(std::uint32_t width, std::uint32_t height) override;

    // A size read from a state or a preset: stored, and an open window takes it.
    void applyLoadedSize(Size size);

    Editor* window() const { return window_.get(); }
    // Replaces an open window; the old one goes only once the new one exists.
    void open(std::unique_ptr<Editor> window);
    void close() { window_.reset(); }

private:
    void resizeOpenWindow(Size logical);

    const Product& product_;
    const clap_host* host_;
    EditorSettings settings_;
    std::unique_ptr<Editor> window_;
};

} // namespace kit
