#pragma once
// A widget for dispatch tests: it logs every call it receives, and its behaviour is set
// by plain fields.
#include <string>
#include <vector>

#include "kit/ui/Widget.h"

namespace kit::test {

class RecordingWidget final : public ui::Widget {
public:
    RecordingWidget(std::string name, ui::Rect r, std::vector<std::string>& log) : Widget(r), name(std::move(name)), log_(log) {}

    void draw(NVGcontext*) override { record("draw"); }
    bool acceptsPointer() const override { return pointer; }
    ui::HelpText help() const override { return {name, "help of " + name, hasHelp}; }
    void press(ui::Point p, bool fine) override { record("press " + coords(p) + (fine ? " fine" : "")); }
    void drag(ui::Point p, bool) override { record("drag " + coords(p)); }
    void release() override { record("release"); }
    void doubleClick() override { record("double"); }
    void wheel(float delta, bool) override { record("wheel " + std::to_string(static_cast<int>(delta))); }
    void hover(ui::Point) override { record("hover"); }
    bool editAreaContains(ui::Point p) const override { return editable && editArea.contains(p); }
    std::string editText() const override { return text; }
    ui::EditOptions editOptions() const override { return options; }
    void commitEdit(const char* t, std::size_t n) override { record("commit " + std::string(t, n)); }
    bool wantsKeys() const override { return keys; }
    void key(ui::KeyCode code) override { record("key " + std::to_string(static_cast<int>(code))); }

    std::string name;
    bool pointer = true;
    bool hasHelp = false;
    bool editable = false;
    ui::Rect editArea;
    std::string text = "12.5";
    ui::EditOptions options;
    bool keys = false;

private:
    static std::string coords(ui::Point p) {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    void record(const std::string& what) { log_.push_back(name + ": " + what); }
    std::vector<std::string>& log_;
};

} // namespace kit::test
