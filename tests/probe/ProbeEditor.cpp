/*
 * Fills the probe's editor with a grid of switching buttons, a row of text panels, a small mark
 * and an invisible reader of the feed. buildProbeEditor lays them out from the root's size at the
 * time of the call and creates them through the root. Only the buttons react to clicks; the other
 * widgets turn the pointer away.
 */
#include "tests/probe/ProbeEditor.h"

#include <string>

#include "kit/glyph/Mark.h"
#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/brand/Palette.h"
#include "kit/ui/TextStyle.h"
#include "kit/ui/WidgetRoot.h"

namespace {

using kit::ui::Point;
using kit::ui::Rect;

class ProbeButton final : public kit::ui::Widget {
public:
    ProbeButton(Rect r, std::string label) : Widget(r), label_(std::move(label)) {}
    void draw(NVGcontext* vg) override {
        kit::ui::drawButton(vg, rect(), label_, active_, hovered());
        kit::ui::drawIndicator(vg, {rect().x + rect().width - 10.0f, rect().y + 10.0f}, active_);
    }
    void press(Point, bool) override { active_ = !active_; }
    kit::ui::HelpText help() const override { return {label_, "A probe button: each click switches it.", true}; }

private:
    std::string label_;
    bool active_ = false;
};

class ProbePanel final : public kit::ui::Widget {
public:
    explicit ProbePanel(Rect r) : Widget(r) {}
    void draw(NVGcontext* vg) override {
        kit::ui::roundedRectPath(vg, rect(), 4.0f);
        nvgFillColor(vg, kit::ui::colour(kit::ui::kPanel));
        nvgFill(vg);
        kit::ui::drawCaption(vg, rect().x + 12.0f, rect().y + 12.0f, "probe panel", kit::ui::colour(kit::ui::kTextDim),
                             kit::ui::kAlignLeft + kit::ui::kAlignTop);
        nvgFontFace(vg, kit::ui::kHelpStyle.font);
        nvgFontSize(vg, kit::ui::kHelpStyle.size);
        nvgTextAlign(vg, kit::ui::kAlignLeft + kit::ui::kAlignTop);
        nvgFillColor(vg, kit::ui::colour(kit::ui::kTextBright));
        const char* text = "The quick brown fox jumps over the lazy dog, 0123456789.";
        nvgTextBox(vg, rect().x + 12.0f, rect().y + 32.0f, rect().width - 24.0f, text, nullptr);
        // The palette is looked up at each draw and may be null, in which case the line is white.
        const auto* p = kit::ui::currentPalette;
        nvgBeginPath(vg);
        nvgMoveTo(vg, rect().x + 12.0f, rect().y + rect().height - 20.0f);
        // The heights come from a fixed formula, so the line is the same in each frame: i = 1, 2,
        // 3 give 14, 5 and 19 units above the base, and the remainder keeps them within 0 to 22.
        for (int i = 1; i <= 24; ++i)
            nvgLineTo(vg, rect().x + 12.0f + (rect().width - 24.0f) * static_cast<float>(i) / 24.0f,
                      rect().y + rect().height - 20.0f - static_cast<float>((i * 37) % 23));
        kit::ui::glowStroke(vg, kit::ui::colour(p ? p->accent : 0xFFFFFFu), 1.5f, 1.0f);
    }
    bool acceptsPointer() const override { return false; }
    kit::ui::HelpText help() const override { return {"Panel", "Shows text and a glowing line.", true}; }
};

class FeedReader final : public kit::ui::Widget {
public:
    explicit FeedReader(const std::vector<float>& feed) : Widget(Rect{0, 0, 0, 0}), feed_(feed) {}
    ~FeedReader() override { read(); }
    void tick(double) override { read(); }
    void draw(NVGcontext*) override {}
    bool acceptsPointer() const override { return false; }

private:
    void read() {
        for (const float v : feed_) last_ = v;
    }
    // A reference, not a copy, so that read() touches the probe's own memory; the vector has to
    // live until the destructor's last read.
    const std::vector<float>& feed_;
    // Volatile makes each store in read() count as an effect. Without it the compiler could drop
    // the loop, and the feed would not be read at all.
    volatile float last_ = 0.0f;
};

const kit::glyph::MarkCommand kProbeMark[] = {
    {0, 0.1f, 0.9f, 0, 0, 0, 0},
    {1, 0.5f, 0.1f, 0, 0, 0, 0},
    {2, 0.9f, 0.9f, 0.7f, 0.1f, 0, 0},
};

class ProbeMark final : public kit::ui::Widget {
public:
    explicit ProbeMark(Rect r) : Widget(r) {}
    void draw(NVGcontext* vg) override {
        const auto* p = kit::ui::currentPalette;
        // The 3 is the length of kProbeMark and has to change with it.
        kit::glyph::drawMark(vg, {kProbeMark, 3}, {rect().x, rect().y, rect().width, rect().height},
                             kit::ui::colour(p ? p->accent : 0xFFFFFFu), 0.5f);
    }
    bool acceptsPointer() const override { return false; }
};

} // namespace

void buildProbeEditor(kit::ui::WidgetRoot& root, const std::vector<float>& feed) {
    const Point size = root.size();
    root.make<FeedReader>(feed);
    root.make<ProbeMark>(Rect{12.0f, 12.0f, 24.0f, 24.0f});
    const int columns = 8;
    const float gap = 8.0f;
    // Margins of 16 on both sides and seven gaps are taken off first. At a width of 880 this gives
    // (880 - 32 - 56) / 8 = 99, and the last button ends at 864.
    const float w = (size.x - 32.0f - gap * (columns - 1)) / columns;
    for (int row = 0; row < 5; ++row)
        for (int c = 0; c < columns; ++c)
            root.make<ProbeButton>(Rect{16.0f + c * (w + gap), 60.0f + row * 40.0f, w, 32.0f},
                                   "key " + std::to_string(row * columns + c + 1));
    // Same margins with three gaps: (880 - 32 - 24) / 4 = 206 at a width of 880. The panels start
    // at 270, below the last button row's end at 252, and stop 16 above the bottom edge.
    const float panelW = (size.x - 32.0f - gap * 3) / 4;
    for (int i = 0; i < 4; ++i)
        root.make<ProbePanel>(Rect{16.0f + i * (panelW + gap), 270.0f, panelW, size.y - 286.0f});
}
