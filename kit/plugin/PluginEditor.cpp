// kit::Plugin's editor side: the window's lifetime and its timer.
#include "kit/plugin/HostServices.h"
#include "kit/plugin/Plugin.h"

namespace kit {

bool Plugin::createEditor() {
    if (!product_.editor) return false;
    std::unique_ptr<Editor> fresh = product_.editor->create(editorPorts());
    if (!fresh) return false;
    frame_.open(std::move(fresh));
    // A timer left from an earlier call is kept, so opening twice registers one timer. If the host
    // refuses, the id stays CLAP_INVALID_ID and the editor still opens.
    if (editorTimer_ == CLAP_INVALID_ID) {
        clap_id id = CLAP_INVALID_ID;
        if (host::registerTimer(host_, 16, &id)) editorTimer_ = id;
    }
    return true;
}

void Plugin::onEditorTimer() {
    edits_.moveBacklog();
    if (Editor* window = frame_.window()) window->tick();
}

void Plugin::closeEditor() {
    if (editorTimer_ != CLAP_INVALID_ID) host::unregisterTimer(host_, editorTimer_);
    // Clearing the id makes a repeated close skip the unregister and lets the next createEditor
    // ask for a new timer.
    editorTimer_ = CLAP_INVALID_ID;
    frame_.close();
}

} // namespace kit
