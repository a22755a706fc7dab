#include "kit/ui/Widget.h"

namespace kit::ui {

void Widget::renderOffscreen(NVGcontext*, float, double) {}
void Widget::prepareDraw(NVGcontext*) {}
void Widget::prepareAhead(float, double) {}
void Widget::noteChangingAreas(std::vector<Rect>& regions) const { noteRegion(regions, drawnArea()); }
void Widget::tick(double) {}
bool Widget::isAnimating() const { return false; }
bool Widget::acceptsPointer() const { return true; }
ParamBinding Widget::boundParameter() const { return {}; }
Rect Widget::opaqueArea() const { return {}; }
Rect Widget::drawnArea() const { return rect(); }
bool Widget::showsParameter(std::uint32_t id) const {
    const ParamBinding bound = boundParameter();
    return bound.valid && bound.id == id;
}
HelpText Widget::help() const { return {}; }
void Widget::press(Point, bool) {}
void Widget::drag(Point, bool) {}
void Widget::release() {}
void Widget::doubleClick() {}
void Widget::wheel(float, bool) {}
void Widget::hover(Point) {}
bool Widget::editAreaContains(Point) const { return false; }
std::string Widget::editText() const { return {}; }
EditOptions Widget::editOptions() const { return {}; }
void Widget::commitEdit(const char*, std::size_t) {}
bool Widget::wantsKeys() const { return false; }
void Widget::key(KeyCode) {}

} // namespace kit::ui
