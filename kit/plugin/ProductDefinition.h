#pragma once
#include <span>

#include "kit/brand/Brand.h"
#include "kit/clapapi/ClapApi.h"
#include "kit/params/ParamSpec.h"
#include "kit/plugin/Editor.h"
#include "kit/plugin/PluginMode.h"
#include "kit/plugin/RemoteControlsPage.h"
#include "kit/presets/FactoryPreset.h"

namespace kit {

class Plugin;

namespace ui {
class WidgetRoot;
}

// Everything a product hands the framework, once: its module's entry names it
// (kit/clap/Entry.h), the factory creates the product from it, and each plug-in keeps it for
// its lifetime, so it is a constant that outlives them all. Nothing is set after construction.
struct ProductDefinition {
    const clap_plugin_descriptor* descriptor;
    std::span<const ParamSpec> params;
    const Brand& brand;
    PluginMode mode = PluginMode::Effect;
    // Whether the product also runs on a mono main input and output, next to stereo. Its
    // blocks stay stereo: the framework hands it the mono input on both channels and passes
    // on the left output.
    bool mono = false;
    // Constructs the product for a host from this definition; may throw. Null for a product
    // that only its tests construct: the factory then creates nothing.
    Plugin* (*create)(const clap_host* host, const ProductDefinition& product) = nullptr;
    // The editor part, which lives with the drawing code: the window (without it the plug-in
    // offers no GUI) and the product's layout on the window's root. A program that links no
    // drawing code makes the product from a definition without them.
    const EditorSupport* editor = nullptr;
    void (*layout)(Plugin& plugin, ui::WidgetRoot& root) = nullptr;
    // The factory presets, in the order shown; null for none. The host's preset indexer lists
    // them without a plug-in, so they are the product's, not an object's. Any thread.
    std::span<const FactoryPreset> (*factoryPresets)() = nullptr;
    // The pages of the host's remote controls; a product without any offers none.
    std::span<const RemoteControlsPage> remoteControls{};
};

// The create function of a product constructed from the host and its definition.
template <class Product>
Plugin* construct(const clap_host* host, const ProductDefinition& product) {
    return new Product(host, product);
}

// The same product with an editor part.
inline ProductDefinition withEditor(const ProductDefinition& product, const EditorSupport* editor,
                                    void (*layout)(Plugin& plugin, ui::WidgetRoot& root)) {
    ProductDefinition full = product;
    full.editor = editor;
    full.layout = layout;
    return full;
}

} // namespace kit
