#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/Geometry.h"
#include "nanovg.h"

namespace kit::ui {

// Keys the root and widgets understand.
enum class KeyCode : int { Enter = 0, Tab = 1, Escape = 2, Backspace = 3, Up = 4, Down = 5 };

struct ParamBinding {
    std::uint32_t id = 0;
    bool valid = false;
};

struct HelpText {
    std::string title;
    std::string body;
    bool present = false;
};

struct EditOptions {
    std::uint64_t maximumLength = 16; // bytes
    bool commaToPoint = true;
    bool allowNewline = false;
};

// The base of every editor widget. Its rectangle is fixed at construction (logical units);
// hovered, pressed and editBuffer are managed by the root only. Main thread only.
class Widget {
public:
    explicit Widget(Rect rect) : rect_(rect) {}
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    // Virtual operations, in slot order.
    virtual ~Widget() = default;
    virtual void draw(NVGcontext* vg) = 0;
    virtual void renderOffscreen(NVGcontext* vg, float zoom, double dt);
    // Once a frame that draws the widget, before the frame draws anything: where images are
    // updated, since an update in the middle of the drawing makes the GPU draw all before it
    // first.
    virtual void prepareDraw(NVGcontext* vg);
    // A frame comes at the next event pump, at the zoom, dt seconds after the last reading: a
    // widget may start that frame's work now on threads of its own, to take when drawing.
    virtual void prepareAhead(float zoom, double dt);
    virtual void tick(double dt);
    virtual bool isAnimating() const;
    // Where an animating widget's picture may change in the coming frame, noted into regions
    // (logical units): by default all of it.
    virtual void noteChangingAreas(std::vector<Rect>& regions) const;
    virtual bool acceptsPointer() const;
    virtual ParamBinding boundParameter() const;
    // Whether the picture shows the parameter's value: the window redraws only the widgets
    // that show a parameter a host moved. A widget whose picture follows parameters other than
    // its bound one says so here.
    virtual bool showsParameter(std::uint32_t id) const;
    // A rectangle the widget always paints over with opaque colour, so that nothing drawn
    // before it shows there (logical units; empty for none): a redrawn region leaves out what
    // lies below it there.
    virtual Rect opaqueArea() const;
    // All the widget paints, which may reach past its rectangle (a backdrop): a region that
    // meets it draws the widget.
    virtual Rect drawnArea() const;
    virtual HelpText help() const;
    virtual void press(Point pos, bool fine);
    virtual void drag(Point pos, bool fine);
    virtual void release();
    virtual void doubleClick();
    virtual void wheel(float delta, bool fine);
    virtual void hover(Point pos);
    virtual bool editAreaContains(Point pos) const;
    virtual std::string editText() const;
    virtual EditOptions editOptions() const;
    virtual void commitEdit(const char* text, std::size_t length);
    virtual bool wantsKeys() const;
    virtual void key(KeyCode code);

    const Rect& rect() const { return rect_; }
    bool hovered() const { return hovered_; }
    bool pressed() const { return pressed_; }
    // The text being typed while this widget owns the root's text edit, else null.
    const std::string* editBuffer() const { return editBuffer_; }
    // While editing: the whole text is selected, so the next character or Backspace replaces it.
    bool editSelected() const { return editSelected_ && *editSelected_; }

private:
    friend class WidgetRoot;
    Rect rect_;
    bool hovered_ = false;
    bool pressed_ = false;
    const std::string* editBuffer_ = nullptr;
    const bool* editSelected_ = nullptr;
};

} // namespace kit::ui
