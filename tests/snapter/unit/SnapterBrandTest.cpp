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
    const kit::ui::Header header(snapter.editorContext(), root, {0, 0, 880, 48});
    EXPECT_EQ(header.makerTitle(), "QUORVIK");
    EXPECT_EQ(header.creditLine(), "by Mr. ozr");
    EXPECT_EQ(header.productName(), "Snapter");
    EXPECT_EQ(snapter.editorContext().brand().creditText, "Quorvik by Mr. ozr");
}

TEST(SnapterBrand, OnlyTheModulesDefinitionHasTheEditor) {
    ozr::Snapter full(nullptr, ozr::kSnapterWithEditor);
    EXPECT_NE(full.extension(CLAP_EXT_GUI), nullptr);
    kit::ui::WidgetRoot root;
    root.reset({880, 600});
    full.buildEditor(root);
    ASSERT_FALSE(root.widgets().empty());
    const auto* first = dynamic_cast<const kit::ui::Field*>(root.widgets().front().get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), "Sound");

    ozr::Snapter bare(nullptr, ozr::kSnapterWithoutEditor);
    EXPECT_EQ(bare.extension(CLAP_EXT_GUI), nullptr);
    kit::ui::WidgetRoot empty;
    empty.reset({880, 600});
    bare.buildEditor(empty);
    EXPECT_TRUE(empty.widgets().empty());
}

} // namespace
