#include "product/snapter/SnapterWithEditor.h"

#include "kit/editor/GuiExtension.h"
#include "product/snapter/SnapterEditor.h"
#include "product/snapter/SnapterWithoutEditor.h"

namespace ozr {

const kit::ProductDefinition kSnapterWithEditor =
    kit::withEditor(kSnapterWithoutEditor, kit::editorWindowSupport(), [](kit::Plugin& plugin, kit::ui::WidgetRoot& root) {
        buildSnapterEditor(static_cast<Snapter&>(plugin), root);
    });

} // namespace ozr
