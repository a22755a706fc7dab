/*
 * Sizes both preset widgets from the root's size at the time of the call and makes them in the
 * root, once the port has reported factory presets.
 */
#include "kit/widgets/chrome/PresetWidgets.h"

#include "kit/plugin/PresetPort.h"
#include "kit/widgets/chrome/PresetBar.h"
#include "kit/widgets/chrome/PresetBrowser.h"
#include "kit/ui/WidgetRoot.h"

namespace kit::ui {

Rect presetBarRect(Point s) { return {232.0f, 8.0f, s.x - 360.0f, 32.0f}; }

// Starts 8 below the bar's bottom edge and leaves 16 at the other sides: a 1000 by 700 editor
// gives 968 by 636.
Rect presetBrowserRect(Point s) { return {16.0f, 48.0f, s.x - 32.0f, s.y - 64.0f}; }

PresetBar* addPresetBar(WidgetRoot& root, PresetPort& presets, HistoryPort& history, PresetUiState& presetUi) {
    if (!presets.hasFactoryPresets()) return nullptr;
    return root.make<PresetBar>(presetBarRect(root.size()), presets, history, root, presetUi);
}

PresetBrowser* addPresetBrowser(WidgetRoot& root, PresetPort& presets, PresetUiState& presetUi) {
    if (!presets.hasFactoryPresets()) return nullptr;
    return root.make<PresetBrowser>(presetBrowserRect(root.size()), presets, root, presetUi);
}

} // namespace kit::ui
