#include "product/snapter/SnapterWithEditor.h"

#include "kit/editor/GuiExtension.h"
#include "product/snapter/SnapterEditor.h"
#include "product/snapter/SnapterWithoutEditor.h"

namespace ozr {
namespace {

// Every plug-in made from this definition is a Snapter.
void layOutSnapter(kit::Plugin& plugin, kit::ui::WidgetRoot& root) {
    buildSnapterEditor(static_cast<Snapter&>(plugin), root);
}

} // namespace

const kit::ProductDefinition kSnapterWithEditor =
    kit::withEditor(kSnapterWithoutEditor, kit::editorWindowSupport(), layOutSnapter);

} // namespace ozr
