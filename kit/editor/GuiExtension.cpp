/*
 * Answers the host's window and timer calls by turning the clap_plugin record back into its Plugin
 * and passing the call on. Calls on the window's size, parent and visibility go through editorOf
 * to the Editor, so they return false while there is none. Creation, closing, resizability and the
 * timer go to the Plugin itself. Two constant tables gather the functions, and one support record
 * joins them with the window's factory.
 */
#include "kit/editor/GuiExtension.h"

#include "kit/editor/EditorWindow.h"

#include "kit/platform/GuiApi.h"
#include "kit/plugin/Editor.h"
#include "kit/plugin/Plugin.h"

namespace kit {
namespace {

// Null when the record yields no Plugin and also when the Plugin has no editor, so callers need
// one test for both.
Editor* editorOf(const clap_plugin* p) {
    Plugin* self = Plugin::fromClap(p);
    return self ? self->editor() : nullptr;
}

bool isApiSupported(const clap_plugin*, const char* api, bool floating) {
    return platform::isSupportedGuiApi(api, floating);
}

bool getPreferredApi(const clap_plugin*, const char** api, bool* floating) {
    if (api) *api = platform::kGuiApi;
    if (floating) *floating = false;
    return true;
}

// The API name and the floating flag are ignored here. The host calls through a C function table,
// so an exception must not leave this function; it becomes false.
bool create(const clap_plugin* p, const char*, bool) {
    Plugin* self = Plugin::fromClap(p);
    try {
        return self && self->createEditor();
    } catch (...) {
        return false;
    }
}

void destroy(const clap_plugin* p) {
    if (Plugin* self = Plugin::fromClap(p)) self->closeEditor();
}

// False tells the host that its scale was not applied.
bool setScale(const clap_plugin*, double) { return false; }

bool getSize(const clap_plugin* p, uint32_t* width, uint32_t* height) {
    Editor* e = editorOf(p);
    if (!e || !width || !height) return false;
    const PixelSize s = e->size();
    *width = s.width;
    *height = s.height;
    return true;
}

bool canResize(const clap_plugin* p) {
    Plugin* self = Plugin::fromClap(p);
    return self && self->isResizable();
}

bool getResizeHints(const clap_plugin* p, clap_gui_resize_hints* hints) {
    Plugin* self = Plugin::fromClap(p);
    if (!self || !hints || !self->isResizable()) return false;
    hints->can_resize_horizontally = true;
    hints->can_resize_vertically = true;
    hints->preserve_aspect_ratio = false;
    hints->aspect_ratio_width = 0;
    hints->aspect_ratio_height = 0;
    return true;
}

bool adjustSize(const clap_plugin* p, uint32_t* width, uint32_t* height) {
    Editor* e = editorOf(p);
    if (!e || !width || !height) return false;
    // The two pointers carry the host's wish in and the adjusted size out.
    const PixelSize s = e->adjustSize({*width, *height});
    *width = s.width;
    *height = s.height;
    return true;
}

bool setSize(const clap_plugin* p, uint32_t width, uint32_t height) {
    Editor* e = editorOf(p);
    return e && e->setSize({width, height});
}

bool setParent(const clap_plugin* p, const clap_window* window) {
    Editor* e = editorOf(p);
    return e && window && e->setParent(*window);
}

bool setTransient(const clap_plugin*, const clap_window*) { return false; }

void suggestTitle(const clap_plugin*, const char*) {}

bool show(const clap_plugin* p) {
    Editor* e = editorOf(p);
    return e && e->show();
}

bool hide(const clap_plugin* p) {
    Editor* e = editorOf(p);
    return e && e->hide();
}

// The timer id is not compared, so a tick of whichever timer reaches onEditorTimer.
void onTimer(const clap_plugin* p, clap_id) {
    if (Plugin* self = Plugin::fromClap(p)) self->onEditorTimer();
}

// The entries are positional and must follow the member order of clap_plugin_gui. Neighbours with
// the same signature, such as show and hide, would compile even when swapped.
const clap_plugin_gui kGui{isApiSupported, getPreferredApi, create,    destroy,   setScale,   getSize,
                           canResize,      getResizeHints,  adjustSize, setSize,  setParent,  setTransient,
                           suggestTitle,   show,            hide};

const clap_plugin_timer_support kTimer{onTimer};

const EditorSupport kEditorWindowSupport{EditorWindow::create, &kGui, &kTimer};

} // namespace

const EditorSupport* editorWindowSupport() { return &kEditorWindowSupport; }

} // namespace kit
