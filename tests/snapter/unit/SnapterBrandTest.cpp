// What Snapter hands kit: the maker's texts as its header shows them, and the editor part
// only in the definition its module names.
#include <gtest/gtest.h>

#include "kit/ui/WidgetRoot.h"
#include "kit/widgets/chrome/Field.h"
#include "kit/widgets/chrome/Header.h"
#include "product/snapter/Snapter.h"
#include "product/snapter/SnapterWithEditor.h"
#include "product/snapter/SnapterWithoutEditor.h"

namespace {

TEST(SnapterBrand, TheHeaderShowsTheMakerAndTheCredit) {
    ozr::Snapter snapter(nullptr, ozr::kSnapterWithEditor);
    kit::ui::WidgetRoot root;
    root.reset({880, 600});
    const kit::EditorPorts ports = snapter.editorPorts();
    const kit::ui::Header header(ports.settings, ports.look, root, {0, 0, 880, 48});
    EXPECT_EQ(header.makerTitle(), "QUORVIK");
    EXPECT_EQ(header.creditLine(), "by Mr. ozr");
    EXPECT_EQ(header.productName(), "Snapter");
    EXPECT_EQ(ports.look.brand().creditText, "Quorvik by Mr. ozr");
}

// The layout starts with the Sound field; without the editor part nothing is placed.
TEST(SnapterBrand, OnlyTheModulesDefinitionHasTheEditor) {
    struct Case {
        const kit::ProductDefinition* product;
        bool editor;
    };
    for (const Case& c : {Case{&ozr::kSnapterWithEditor, true}, Case{&ozr::kSnapterWithoutEditor, false}}) {
        ozr::Snapter snapter(nullptr, *c.product);
        EXPECT_EQ(snapter.extension(CLAP_EXT_GUI) != nullptr, c.editor);
        kit::ui::WidgetRoot root;
        root.reset({880, 600});
        snapter.buildEditor(root);
        const auto* first =
            root.widgets().empty() ? nullptr : dynamic_cast<const kit::ui::Field*>(root.widgets().front().get());
        EXPECT_EQ(first && first->title() == "Sound", c.editor);
    }
}

} // namespace
