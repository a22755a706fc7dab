#include "product/snapter/Snapter.h"

#include <cstring>

#include "product/snapter/SnapterParams.h"

namespace ozr {

Snapter::Snapter(const clap_host* host, const clap_plugin_descriptor* descriptor)
    : kit::Plugin(host, descriptor, kSnapterParams.data(), kSnapterParams.size()) {}

void Snapter::prepare(double) {}

void Snapter::processBlock(kit::ProcessBlock& block) {
    for (int c = 0; c < 2; ++c)
        if (block.outputs[c] != block.inputs[c]) std::memmove(block.outputs[c], block.inputs[c], sizeof(float) * block.frames);
}

void Snapter::buildEditor(kit::ui::WidgetRoot&) {}

std::string_view Snapter::helpText() const {
    return "Shapes each hit: Attack makes its start louder or softer, Sustain its tail longer or shorter. "
           "Press Delta to hear only what changed.";
}

} // namespace ozr
