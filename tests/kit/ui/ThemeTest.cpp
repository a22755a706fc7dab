#include <gtest/gtest.h>

#include "kit/ui/Draw.h"
#include "kit/ui/HelpOverlay.h"

namespace kit::test {
namespace {

TEST(DrawHelpers, RoundedRectRadiusNeverExceedsHalfASide) {
    struct Case {
        ui::Rect r;
        float radius, used;
    };
    const Case cases[] = {
        {{0, 0, 100, 6}, 4, 3}, {{0, 0, 100, 40}, 4, 4}, {{0, 0, 5, 40}, 4, 2.5f}, {{0, 0, 0, 40}, 4, 0},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ui::clampedRadius(c.r, c.radius), c.used);
}

TEST(DrawHelpers, KeyCapFaceIsTwoUnitsShorter) {
    const ui::Rect face = ui::rowRect({10, 20, 30, 40});
    EXPECT_EQ(face.x, 10);
    EXPECT_EQ(face.y, 20);
    EXPECT_EQ(face.width, 30);
    EXPECT_EQ(face.height, 38);
}

TEST(DrawHelpers, GlowPasses) {
    ui::GlowPass p[3];
    ASSERT_EQ(ui::glowPasses(0.0f, p), 1);
    EXPECT_FLOAT_EQ(p[0].widthFactor, 1.0f);
    EXPECT_LT(p[0].alpha, 0.0f);
    ASSERT_EQ(ui::glowPasses(1.0f, p), 3);
    EXPECT_FLOAT_EQ(p[0].widthFactor, 9.0f);
    EXPECT_FLOAT_EQ(p[0].alpha, 0.07f);
    EXPECT_FLOAT_EQ(p[1].widthFactor, 4.0f);
    EXPECT_FLOAT_EQ(p[1].alpha, 0.2f);
    EXPECT_FLOAT_EQ(p[2].widthFactor, 1.0f);
    ASSERT_EQ(ui::glowPasses(0.5f, p), 3);
    EXPECT_FLOAT_EQ(p[0].widthFactor, 5.0f);
    EXPECT_FLOAT_EQ(p[1].alpha, 0.1f);
}

TEST(DrawHelpers, UpperCaseTouchesOnlyAsciiLetters) {
    EXPECT_EQ(ui::upperCase("Attack 12.5 ms"), "ATTACK 12.5 MS");
    EXPECT_EQ(ui::upperCase("\xc3\xa9t\xc3\xa9"), "\xc3\xa9T\xc3\xa9");
    EXPECT_EQ(ui::upperCase(""), "");
}

TEST(HelpCard, Placement) {
    const ui::Point editor{880, 600};
    struct Case {
        const char* name;
        ui::Point size;
        bool target;
        ui::Rect t;
        float v;
        ui::Point at;
    };
    const Case cases[] = {
        {"product card: centred, 64 from the top", editor, false, {}, 120, {305, 64}},
        {"under the target", editor, true, {300, 100, 80, 80}, 100, {205, 190}},
        {"above a target near the bottom", editor, true, {300, 480, 80, 80}, 100, {205, 370}},
        {"8 units from the left edge", editor, true, {0, 100, 60, 60}, 100, {8, 170}},
        {"kept inside the right edge", editor, true, {840, 100, 40, 40}, 100, {602, 150}},
        {"never over the header", editor, true, {300, 60, 40, 440}, 100, {185, 56}},
        {"narrow editor: at W - 278", {280, 600}, false, {}, 100, {2, 64}},
    };
    for (const Case& c : cases) {
        const ui::Point p = ui::helpCardPosition(c.size, c.target ? &c.t : nullptr, c.v);
        EXPECT_FLOAT_EQ(p.x, c.at.x) << c.name;
        EXPECT_FLOAT_EQ(p.y, c.at.y) << c.name;
    }
}

} // namespace
} // namespace kit::test
