#pragma once
#include <string>
#include <vector>

#include "kit/presets/PresetEntry.h"
#include "kit/widgets/chrome/PresetBrowserLayout.h"
#include "kit/widgets/chrome/PresetUiState.h"
#include "kit/ui/Widget.h"

namespace kit {
class PresetPort;
}

namespace kit::ui {

class WidgetRoot;

// The filtered list and its rows as the browser shows them; the rows point into the list,
// so a view is moved, never copied.
struct BrowserView {
    std::vector<PresetEntry> filtered;
    std::vector<BrowserRow> rows;

    BrowserView() = default;
    BrowserView(BrowserView&&) = default;
    BrowserView& operator=(BrowserView&&) = default;
    BrowserView(const BrowserView&) = delete;
    BrowserView& operator=(const BrowserView&) = delete;
};

// The overlay that lists every preset in columns grouped by category, with a search field
// that filters while typing, category chips, a favourites filter and a star per preset.
// A click loads a preset and leaves the browser open; Up and Down step through the list.
// While closed it draws nothing and takes no input. It reads the presets from disk each
// time it opens; its filters and scroll live in the shared state. Main thread only.
class PresetBrowser final : public Widget {
public:
    PresetBrowser(Rect rect, PresetPort& presets, WidgetRoot& root, PresetUiState& presetUi);

    bool acceptsPointer() const override;
    bool wantsKeys() const override;
    void tick(double dt) override;
    void draw(NVGcontext* vg) override;
    HelpText help() const override;
    void press(Point pos, bool fine) override;
    void hover(Point pos) override;
    void wheel(float delta, bool fine) override;
    void key(KeyCode code) override;
    std::string editText() const override;
    void commitEdit(const char* text, std::size_t length) override;

    // The entries of the last refresh, and the chips and geometry of the last frame.
    const std::vector<PresetEntry>& entries() const { return entries_; }
    const std::vector<BrowserChip>& chips() const { return chips_; }
    BrowserGeometry geometry() const { return browserGeometry(rect(), chipsBottom_); }
    // The list as the next frame shows it: the live search text while one is typed.
    BrowserView view() const;

private:
    void refresh();
    void step(int direction);
    bool pointerIn(const Rect& r) const { return hovered() && r.contains(pointer_); }
    void layOutChips(NVGcontext* vg, const BrowserGeometry& g);
    void drawChips(NVGcontext* vg);
    void drawSearch(NVGcontext* vg, const BrowserGeometry& g);
    void drawList(NVGcontext* vg, const BrowserGeometry& g, const BrowserView& v);

    PresetPort& presets_;
    WidgetRoot& root_;
    PresetUiState& presetUi_;
    std::vector<PresetEntry> entries_;
    bool listingFailed_ = false;
    bool wasOpen_ = false;
    std::vector<BrowserChip> chips_;
    float chipsBottom_ = 0.0f;
    Point pointer_;
};

} // namespace kit::ui
