// A program that links the framework core alone: a product without an editor part is built,
// activated, processed and saved, so every part of the core a plug-in uses is linked in. The
// drawing check inspects this binary.
#include <cstdio>

#include "kit/plugin/ContextMenuItems.h"
#include "tests/kit/support/TestProduct.h"

int main() {
    kit::test::TestProduct plugin;
    if (!plugin.activate(48000.0)) return 1;
    float left[64] = {}, right[64] = {};
    float* channels[2] = {left, right};
    clap_audio_buffer buffer{};
    buffer.data32 = channels;
    buffer.channel_count = 2;
    clap_process data{};
    data.frames_count = 64;
    data.audio_inputs = &buffer;
    data.audio_inputs_count = 1;
    data.audio_outputs = &buffer;
    data.audio_outputs_count = 1;
    plugin.process(&data);
    plugin.applyPreset("none");
    plugin.history().undo();
    if (kit::contextMenuItems(plugin.editorPorts().parameters, 0).size() != 1) return 1;
    std::puts(plugin.saveState().c_str());
    return plugin.extension(CLAP_EXT_GUI) == nullptr ? 0 : 1;
}
