#pragma once
// The editor root's calls that place the preset bar and the preset browser. A product
// without factory presets gets neither, whatever user presets exist.
//
// In the assembly, in this order (later widgets lie on top):
//   the Header;
//   addPresetBar(root, presets, history, presetUi);
//   the product's own widgets (buildEditor);
//   addPresetBrowser(root, presets, presetUi);   last, so the open browser covers them.
// The root must already have its size (WidgetRoot::reset); presetUi is the editor window's,
// so the browser's state survives every rebuild.
#include "kit/ui/Geometry.h"
#include "kit/widgets/chrome/PresetUiState.h"

namespace kit {
class HistoryPort;
class PresetPort;
}

namespace kit::ui {

class PresetBar;
class PresetBrowser;
class WidgetRoot;

// (232, 8, W - 360, 32) and (16, 48, W - 32, H - 64) for an editor of W by H.
Rect presetBarRect(Point editorSize);
Rect presetBrowserRect(Point editorSize);

// Each adds its widget to the root and answers it, or adds nothing and answers null when the
// product has no factory presets.
PresetBar* addPresetBar(WidgetRoot& root, PresetPort& presets, HistoryPort& history, PresetUiState& presetUi);
PresetBrowser* addPresetBrowser(WidgetRoot& root, PresetPort& presets, PresetUiState& presetUi);

} // namespace kit::ui
