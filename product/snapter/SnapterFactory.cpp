#include "product/snapter/SnapterFactory.h"

#include "kit/clap/Factory.h"
#include "kit/editor/EditorWindow.h"
#include "product/snapter/Snapter.h"
#include "product/snapter/SnapterMark.h"

namespace ozr {
namespace {

const char* kFeatures[] = {"audio-effect", "transient-shaper", "stereo", nullptr};

kit::Plugin* createSnapter(const clap_host* host) {
    auto* plugin = new Snapter(host, &kSnapterDescriptor);
    plugin->setLook("lavender", snapterMark(), kit::PluginMode::Effect);
    plugin->setEditorFactory(kit::EditorWindow::create);
    return plugin;
}

const kit::clap::FactoryDefinition kDefinition{&kSnapterDescriptor, createSnapter};

uint32_t getPluginCount(const clap_plugin_factory*) { return 1; }

const clap_plugin_descriptor* getPluginDescriptor(const clap_plugin_factory*, uint32_t index) {
    return kit::clap::descriptorAt(kDefinition, index);
}

const clap_plugin* createPlugin(const clap_plugin_factory*, const clap_host* host, const char* pluginId) {
    return kit::clap::createPlugin(kDefinition, host, pluginId);
}

const clap_plugin_factory kFactory{getPluginCount, getPluginDescriptor, createPlugin};

} // namespace

const clap_plugin_descriptor kSnapterDescriptor{
    kit::kClapVersion,
    "com.quorvik.snapter",
    "Snapter",
    "Quorvik",
    "https://quorvik.com/plugins/snapter",
    "",
    "",
    "1.0.0",
    "Makes attacks and tails louder or softer",
    kFeatures,
};

const clap_plugin_factory* snapterFactory() { return &kFactory; }

} // namespace ozr
