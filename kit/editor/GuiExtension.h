#pragma once
#include "kit/plugin/Editor.h"

namespace kit {

// The editor window as a plug-in's editor support: "clap.gui" and "clap.timer-support"
// tables whose calls find the plug-in through the record and forward to its editor
// operations, and the window's constructor.
const EditorSupport* editorWindowSupport();

} // namespace kit
