#pragma once
// The editor's preset widgets on a root of the transient shaper's default size (880 by 600),
// built as the editor assembles them, driven the way the editor window drives the root:
// every left press inside a change bracket that the release closes.
#include <gtest/gtest.h>

#include <string_view>

#include "kit/plugin/EditorPorts.h"
#include "kit/widgets/chrome/PresetBar.h"
#include "kit/widgets/chrome/PresetBrowser.h"
#include "kit/widgets/chrome/PresetWidgets.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/kit/support/HeadlessCanvas.h"

namespace kit::test {

class PresetUi {
public:
    explicit PresetUi(const EditorPorts& ports, ui::Point size = {880.0f, 600.0f})
        : presets_(ports.presets), history_(ports.history) {
        root.reset(size);
        build();
    }

    // The assembly again, as after a resize: the shared state stays.
    void build() {
        root.reset(root.size());
        bar = ui::addPresetBar(root, presets_, history_, state);
        browser = ui::addPresetBrowser(root, presets_, state);
    }

    void click(ui::Point p) {
        root.pointerMove(p, false);
        history_.beginChange();
        root.pointerPress(p, false, false);
        root.pointerRelease();
        history_.endAllChanges();
    }
    void type(std::string_view text) { root.textInput(text); }
    void key(ui::KeyCode code) { root.key(code); }
    void frame() { canvas.frame(root); }

    // The middle of a rectangle, where a click surely lands.
    static ui::Point centre(const ui::Rect& r) { return {r.x + r.width / 2.0f, r.y + r.height / 2.0f}; }

    ui::PresetUiState state;
    ui::WidgetRoot root;
    HeadlessCanvas canvas;
    ui::PresetBar* bar = nullptr;
    ui::PresetBrowser* browser = nullptr;

private:
    PresetPort& presets_;
    HistoryPort& history_;
};

} // namespace kit::test
