#pragma once
#include "kit/clap/ClapApi.h"

// The "clap.gui" and "clap.timer-support" tables; each call finds the plug-in through the
// record and forwards to its editor operations.
namespace kit::clap {

const clap_plugin_gui* guiExtension();
const clap_plugin_timer_support* timerSupportExtension();

} // namespace kit::clap
