/*
 * Answers the three calls of a CLAP plug-in factory from one definition, which pairs the
 * descriptor with the function that makes an instance. Listing and creating both go through it.
 */
#include "product/snapter/SnapterFactory.h"

#include "kit/clap/Factory.h"
#include "kit/editor/GuiExtension.h"
#include "product/snapter/Snapter.h"
#include "product/snapter/SnapterEditor.h"
#include "product/snapter/SnapterMark.h"

namespace ozr {
namespace {

kit::Plugin* createSnapter(const clap_host* host) {
    auto* plugin = new Snapter(host, &kSnapterDescriptor);
    // Look, editor support and layout are set before the instance is returned to the caller.
    plugin->setLook("lavender", snapterMark(), kit::PluginMode::Effect);
    plugin->setEditorSupport(kit::editorWindowSupport());
    plugin->setLayout(buildSnapterEditor);
    return plugin;
}

const kit::clap::FactoryDefinition kDefinition{&kSnapterDescriptor, createSnapter};

// Must agree with the single definition below: index 0 is the one valid index.
uint32_t getPluginCount(const clap_plugin_factory*) { return 1; }

const clap_plugin_descriptor* getPluginDescriptor(const clap_plugin_factory*, uint32_t index) {
    return kit::clap::descriptorAt(kDefinition, index);
}

const clap_plugin* createPlugin(const clap_plugin_factory*, const clap_host* host, const char* pluginId) {
    return kit::clap::createPlugin(kDefinition, host, pluginId);
}

// Static, since callers of snapterFactory receive its address.
const clap_plugin_factory kFactory{getPluginCount, getPluginDescriptor, createPlugin};

} // namespace

const clap_plugin_factory* snapterFactory() { return &kFactory; }

} // namespace ozr
