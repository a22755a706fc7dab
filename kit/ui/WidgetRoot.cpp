#include "kit/ui/WidgetRoot.h"

#include <cmath>

#include "kit/ui/Colours.h"
#include "kit/ui/HelpOverlay.h"
#include "kit_nanovg_gl.h"

namespace kit::ui {

WidgetRoot::~WidgetRoot() {
    // Framebuffers must already be gone with the OpenGL context; only the records remain.
    widgets_.clear();
}

Widget* WidgetRoot::add(std::unique_ptr<Widget> widget) {
    widgets_.push_back(std::move(widget));
    return widgets_.back().get();
}

void WidgetRoot::reset(Point size) {
    closeEdit(true);
    dropPopup();
    helpTarget = nullptr;
    captured_ = nullptr;
    hovered_ = nullptr;
    widgets_.clear();
    size_ = size;
    nextSlot_ = 0;
}

FramebufferSlot* WidgetRoot::framebufferSlot() {
    if (nextSlot_ == slots_.size()) slots_.push_back(std::make_unique<FramebufferSlot>());
    return slots_[nextSlot_++].get();
}

void WidgetRoot::releaseFramebuffers() {
    for (auto& slot : slots_) {
        if (slot->framebuffer) nvgluDeleteFramebuffer(slot->framebuffer);
        slot->framebuffer = nullptr;
        slot->width = 0;
        slot->height = 0;
        for (SlotImage& image : slot->images) image = {};
    }
}

void WidgetRoot::renderOffscreen(NVGcontext* vg, float zoom, double dt) {
    for (auto& w : widgets_) w->renderOffscreen(vg, zoom, dt);
}

void WidgetRoot::prepareAhead(float zoom, double dt) {
    for (auto& w : widgets_) w->prepareAhead(zoom, dt);
}

void WidgetRoot::fillBackground(NVGcontext* vg, Rect r) {
    nvgBeginPath(vg);
    nvgRect(vg, r.x, r.y, r.width, r.height);
    nvgFillColor(vg, colour(kBackground));
    nvgFill(vg);
}

void WidgetRoot::draw(NVGcontext* vg, double dt) {
    for (auto& w : widgets_) w->prepareDraw(vg);
    fillBackground(vg, {0.0f, 0.0f, size_.x, size_.y});
    for (auto& w : widgets_) {
        w->tick(dt);
        nvgSave(vg);
        w->draw(vg);
        nvgRestore(vg);
    }
    if (helpMode) {
        nvgSave(vg);
        drawHelpOverlay(vg, *this);
        nvgRestore(vg);
    }
    if (popup_) {
        nvgSave(vg);
        popup_->draw(vg);
        nvgRestore(vg);
    }
}

void WidgetRoot::drawRegions(NVGcontext* vg, double dt, const std::vector<Rect>& regions, float zoom) {
    for (auto& w : widgets_) w->tick(dt);
    // The framebuffer's height, to place the clip, whose rows count from the bottom.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The background and the widgets from `first` to `end` that meet r, clipped to r (whole
    // pixels) by the rasteriser itself, so that no pixel outside it costs anything.
    auto drawClipped = [&](Rect r, std::size_t first, std::size_t end) {
        const auto x0 = static_cast<GLint>(std::lround(r.x * zoom));
        const auto y0 = static_cast<GLint>(std::lround(r.y * zoom));
        const auto x1 = static_cast<GLint>(std::lround((r.x + r.width) * zoom));
        const auto y1 = static_cast<GLint>(std::lround((r.y + r.height) * zoom));
        glScissor(x0, viewport[3] - y1, x1 - x0, y1 - y0);
        nvgBeginFrame(vg, size_.x, size_.y, zoom);
        if (first == 0) fillBackground(vg, r);
        for (std::size_t i = first; i < end; ++i) {
            if (!meets(widgets_[i]->drawnArea(), r)) continue;
            nvgSave(vg);
            widgets_[i]->draw(vg);
            nvgRestore(vg);
        }
        nvgEndFrame(vg);
    };
    for (auto& w : widgets_) {
        bool drawn = false;
        for (const Rect& region : regions) drawn = drawn || meets(w->drawnArea(), wholePixels(region, zoom));
        if (drawn) w->prepareDraw(vg);
    }
    glEnable(GL_SCISSOR_TEST);
    for (const Rect& region : regions) {
        const Rect r = wholePixels(region, zoom);
        // The topmost widget that paints whole pixels of the region opaquely hides what lies
        // below it there: the background and the widgets before it are drawn only around them.
        std::size_t over = 0;
        Rect hidden{};
        for (std::size_t i = widgets_.size(); i-- > 0 && hidden.width == 0.0f;) {
            hidden = innerPixels(intersection(widgets_[i]->opaqueArea(), r), zoom);
            over = i;
        }
        if (hidden.width == 0.0f) {
            drawClipped(r, 0, widgets_.size());
            continue;
        }
        const float right = hidden.x + hidden.width, bottom = hidden.y + hidden.height;
        const Rect around[] = {
            {r.x, r.y, r.width, hidden.y - r.y},
            {r.x, bottom, r.width, r.y + r.height - bottom},
            {r.x, hidden.y, hidden.x - r.x, hidden.height},
            {right, hidden.y, r.x + r.width - right, hidden.height},
        };
        for (const Rect& strip : around)
            if (strip.width > 0.0f && strip.height > 0.0f) drawClipped(strip, 0, over);
        drawClipped(r, over, widgets_.size());
    }
    glDisable(GL_SCISSOR_TEST);
}

bool WidgetRoot::noteParameterRegions(std::uint32_t id, std::vector<Rect>& regions) const {
    bool shown = false;
    for (const auto& w : widgets_) {
        if (!w->showsParameter(id)) continue;
        shown = true;
        noteRegion(regions, w->drawnArea());
    }
    return shown;
}

bool WidgetRoot::isAnimating() const {
    for (const auto& w : widgets_)
        if (w->isAnimating()) return true;
    return false;
}

Widget* WidgetRoot::widgetAt(Point pos) const {
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it)
        if ((*it)->acceptsPointer() && (*it)->rect().contains(pos)) return it->get();
    return nullptr;
}

Widget* WidgetRoot::helpWidgetAt(Point pos) const {
    for (auto it = widgets_.rbegin(); it != widgets_.rend(); ++it)
        if ((*it)->help().present && (*it)->rect().contains(pos)) return it->get();
    return nullptr;
}

template <class Call>
void WidgetRoot::callPopup(Call call) {
    std::unique_ptr<Popup> running = std::move(popup_);
    const bool outerDropped = popupDropped_;
    popupDropped_ = false;
    const bool finished = call(*running);
    // Back into the slot only if it goes on and nothing closed it or took its place.
    if (!finished && !popupDropped_) popup_ = std::move(running);
    popupDropped_ = outerDropped;
}

void WidgetRoot::dropPopup() {
    popup_.reset();
    popupDropped_ = true;
}

void WidgetRoot::setHovered(Widget* widget) {
    if (widget == hovered_) return;
    if (hovered_) hovered_->hovered_ = false;
    if (widget) widget->hovered_ = true;
    hovered_ = widget;
}

void WidgetRoot::pointerPress(Point pos, bool fine, bool isDouble) {
    if (editing_) {
        Widget* w = widgetAt(pos);
        if (w == editing_ && w->editAreaContains(pos)) return;
        closeEdit(true);
        return;
    }
    if (popup_) {
        callPopup([&](Popup& p) { return p.press(pos); });
        return;
    }
    if (helpMode) {
        Widget* w = widgetAt(pos);
        if (!w || w->help().present) {
            if (!helpWidgetAt(pos)) leaveHelp();
            return;
        }
    }
    Widget* w = widgetAt(pos);
    captured_ = w;
    if (!w) return;
    if (isDouble) {
        if (w->editAreaContains(pos)) {
            captured_ = nullptr;
            openEdit(w);
        } else {
            w->pressed_ = true;
            w->doubleClick();
        }
        return;
    }
    w->pressed_ = true;
    w->press(pos, fine);
}

void WidgetRoot::pointerRelease() {
    if (!captured_) return;
    Widget* w = captured_;
    captured_ = nullptr;
    w->pressed_ = false;
    w->release();
}

void WidgetRoot::pointerMove(Point pos, bool fine) {
    if (popup_) {
        callPopup([&](Popup& p) {
            p.move(pos);
            return false;
        });
        return;
    }
    if (captured_) {
        captured_->drag(pos, fine);
        return;
    }
    if (helpMode) helpTarget = helpWidgetAt(pos);
    Widget* w = widgetAt(pos);
    setHovered(w);
    if (w) w->hover(pos);
}

void WidgetRoot::pointerLeave() {
    if (!captured_) setHovered(nullptr);
}

void WidgetRoot::wheel(Point pos, float delta, bool fine) {
    if (popup_ || helpMode) return;
    if (Widget* w = widgetAt(pos)) w->wheel(delta, fine);
}

void WidgetRoot::key(KeyCode code) {
    if (editing_) {
        switch (code) {
        case KeyCode::Backspace:
            if (replacePending_) {
                editBuffer_.clear();
                replacePending_ = false;
            } else if (!editBuffer_.empty()) {
                editBuffer_.pop_back();
            }
            return;
        case KeyCode::Enter:
        case KeyCode::Tab: closeEdit(true); return;
        case KeyCode::Escape: closeEdit(false); return;
        case KeyCode::Up:
        case KeyCode::Down: break;
        }
    }
    if (Widget* w = keyWidget()) w->key(code);
}

void WidgetRoot::textInput(std::string_view bytes) {
    if (!editing_) return;
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const bool printable = b >= 0x20 && b <= 0x7E;
        if (!printable && !(allowNewline_ && b == 0x0A)) continue;
        if (replacePending_) {
            editBuffer_.clear();
            replacePending_ = false;
        }
        if (editBuffer_.size() < editMaximum_) editBuffer_.push_back(commaToPoint_ && ch == ',' ? '.' : ch);
    }
}

void WidgetRoot::focusLost(bool commit) { closeEdit(commit); }

ParamBinding WidgetRoot::parameterAt(Point pos) const {
    const Widget* w = widgetAt(pos);
    return w ? w->boundParameter() : ParamBinding{};
}

void WidgetRoot::openPopup(std::unique_ptr<Popup> popup) {
    closeEdit(true);
    if (captured_) {
        Widget* w = captured_;
        captured_ = nullptr;
        w->pressed_ = false;
        w->release();
    }
    setHovered(nullptr);
    dropPopup();
    popup_ = std::move(popup);
}

void WidgetRoot::closePopup() { dropPopup(); }

void WidgetRoot::beginEdit(Widget* widget) {
    if (widget) openEdit(widget);
}

Widget* WidgetRoot::keyWidget() const {
    for (const auto& w : widgets_)
        if (w->wantsKeys()) return w.get();
    return nullptr;
}

void WidgetRoot::leaveHelp() {
    helpMode = false;
    helpTarget = nullptr;
}

void WidgetRoot::openEdit(Widget* widget) {
    closeEdit(true);
    const EditOptions options = widget->editOptions();
    editMaximum_ = options.maximumLength;
    commaToPoint_ = options.commaToPoint;
    allowNewline_ = options.allowNewline;
    editBuffer_ = widget->editText();
    replacePending_ = true;
    editing_ = widget;
    widget->editBuffer_ = &editBuffer_;
    widget->editSelected_ = &replacePending_;
}

void WidgetRoot::closeEdit(bool commit) {
    Widget* w = editing_;
    if (!w) return;
    editing_ = nullptr;
    w->editBuffer_ = nullptr;
    w->editSelected_ = nullptr;
    replacePending_ = false;
    // The commit may rebuild the editor, so it gets its own copy of the text.
    const std::string text = std::move(editBuffer_);
    editBuffer_.clear();
    if (commit) w->commitEdit(text.data(), text.size());
}

} // namespace kit::ui
