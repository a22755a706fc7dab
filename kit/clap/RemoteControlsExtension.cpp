#include "kit/clap/RemoteControlsExtension.h"

#include <algorithm>

#include "kit/clap/PluginExtensions.h"
#include "kit/plugin/Plugin.h"

namespace kit::clap {
namespace {

uint32_t remoteControlsCount(const clap_plugin* p) {
    auto* self = Plugin::fromClap(p);
    return self ? static_cast<uint32_t>(self->product().remoteControls.size()) : 0;
}

bool remoteControlsGet(const clap_plugin* p, uint32_t index, clap_remote_controls_page* page) {
    auto* self = Plugin::fromClap(p);
    if (!self || !page || index >= self->product().remoteControls.size()) return false;
    const RemoteControlsPage& ours = self->product().remoteControls[index];
    *page = clap_remote_controls_page{};
    copyName(page->section_name, CLAP_NAME_SIZE, ours.section.data(), ours.section.size());
    // Pages are constant, so their place is a lasting id.
    page->page_id = index;
    copyName(page->page_name, CLAP_NAME_SIZE, ours.name.data(), ours.name.size());
    std::copy(ours.params.begin(), ours.params.end(), page->param_ids);
    page->is_for_preset = false;
    return true;
}

const clap_plugin_remote_controls kRemoteControls{remoteControlsCount, remoteControlsGet};

} // namespace

const clap_plugin_remote_controls* remoteControlsExtension() { return &kRemoteControls; }

} // namespace kit::clap
