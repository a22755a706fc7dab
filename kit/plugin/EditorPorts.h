#pragma once
#include "kit/plugin/EditorSettingsPort.h"
#include "kit/plugin/HistoryPort.h"
#include "kit/plugin/LookPort.h"
#include "kit/plugin/ParameterPort.h"
#include "kit/plugin/PresetPort.h"

namespace kit {

// Everything the editor window may ask of the plug-in, one narrow port per concern: the
// window hands each widget only the ports it uses. kit::Plugin's parts answer them; widget
// tests answer them with fakes, without a plug-in or a window. The ports outlive the window.
struct EditorPorts {
    ParameterPort& parameters;
    HistoryPort& history;
    PresetPort& presets;
    EditorSettingsPort& settings;
    LookPort& look;
};

} // namespace kit
