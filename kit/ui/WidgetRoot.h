#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "kit/ui/Popup.h"
#include "kit/ui/Widget.h"

struct NVGLUframebuffer;

namespace kit::ui {

// An image a widget fills from the CPU: a NanoVG image handle (0 for none) and its size.
struct SlotImage {
    int handle = 0;
    int width = 0;
    int height = 0;
};

// The GPU pictures a widget keeps: an offscreen NanoVG framebuffer it draws into and images
// it fills from the CPU. Owned by the root so that they survive rebuilding the widgets.
struct FramebufferSlot {
    NVGLUframebuffer* framebuffer = nullptr;
    int width = 0;
    int height = 0;
    SlotImage images[2];
};

// Owns the editor's widgets and dispatches input to them: hit testing, pointer capture,
// hover, help mode, the single text edit and the popup. Positions are logical units.
// Main thread only.
class WidgetRoot {
public:
    WidgetRoot() = default;
    ~WidgetRoot();
    WidgetRoot(const WidgetRoot&) = delete;
    WidgetRoot& operator=(const WidgetRoot&) = delete;

    Widget* add(std::unique_ptr<Widget> widget);
    template <class W, class... Args>
    W* make(Args&&... args) {
        return static_cast<W*>(add(std::make_unique<W>(std::forward<Args>(args)...)));
    }
    void reset(Point size);
    FramebufferSlot* framebufferSlot();
    // The OpenGL context is going away: every slot's framebuffer is deleted and its images
    // forgotten (the context deletes its images with it), the slots stay.
    void releaseFramebuffers();

    void renderOffscreen(NVGcontext* vg, float zoom, double dt);
    void prepareAhead(float zoom, double dt);
    void draw(NVGcontext* vg, double dt);
    // Redraws only the given regions (logical), each grown to whole pixels at zoom: the
    // background and, in order, every widget whose rectangle meets it, clipped to it; the
    // rest of the picture stays as it was. So a widget may draw outside its rectangle only
    // over widgets whose rectangles meet its own. Where the topmost widget with an opaque
    // area covers whole pixels of a region, what lies below it is drawn only around them.
    // Called outside a NanoVG frame, with the viewport on the whole framebuffer: each part is
    // a frame of its own, clipped by OpenGL's scissor box. For a root showing neither the
    // help overlay nor a popup.
    void drawRegions(NVGcontext* vg, double dt, const std::vector<Rect>& regions, float zoom);
    bool isAnimating() const;
    // Adds the rectangles of the widgets that show the parameter to regions (once each);
    // false if no widget shows it.
    bool noteParameterRegions(std::uint32_t id, std::vector<Rect>& regions) const;

    void pointerPress(Point pos, bool fine, bool isDouble);
    void pointerRelease();
    void pointerMove(Point pos, bool fine);
    void pointerLeave();
    void wheel(Point pos, float delta, bool fine);
    void key(KeyCode code);
    void textInput(std::string_view bytes);
    void focusLost(bool commit);
    ParamBinding parameterAt(Point pos) const;
    void openPopup(std::unique_ptr<Popup> popup);
    void closePopup();
    void beginEdit(Widget* widget);
    Widget* keyWidget() const;
    Widget* widgetAt(Point pos) const;
    Widget* helpWidgetAt(Point pos) const;
    void leaveHelp();

    Point size() const { return size_; }
    const std::vector<std::unique_ptr<Widget>>& widgets() const { return widgets_; }
    Widget* captured() const { return captured_; }
    Widget* hoveredWidget() const { return hovered_; }
    Widget* editing() const { return editing_; }
    const std::string& editBuffer() const { return editBuffer_; }
    Popup* popup() const { return popup_.get(); }
    std::size_t framebufferSlotCount() const { return slots_.size(); }

    bool helpMode = false;
    Widget* helpTarget = nullptr;
    std::string productTitle;
    std::string productHelp;
    std::string versionText;
    std::string creditText;

private:
    void fillBackground(NVGcontext* vg, Rect r);
    void openEdit(Widget* widget);
    void closeEdit(bool commit);
    void setHovered(Widget* widget);
    // Calls into the open popup, which may close itself, open another popup or rebuild the
    // root from there: during the call the root holds it outside the slot, and destroys it
    // only once the call has returned. The call answers whether the popup is finished.
    template <class Call>
    void callPopup(Call call);
    void dropPopup();

    Point size_;
    std::vector<std::unique_ptr<Widget>> widgets_;
    std::vector<std::unique_ptr<FramebufferSlot>> slots_;
    std::size_t nextSlot_ = 0;
    Widget* captured_ = nullptr;
    Widget* hovered_ = nullptr;
    std::unique_ptr<Popup> popup_;
    bool popupDropped_ = false; // set whenever the open popup is closed or replaced
    Widget* editing_ = nullptr;
    std::string editBuffer_;
    std::uint64_t editMaximum_ = 16;
    bool commaToPoint_ = true;
    bool allowNewline_ = false;
    bool replacePending_ = false;
};

} // namespace kit::ui
