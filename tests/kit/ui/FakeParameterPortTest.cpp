// The fake parameter port counts undo steps the way the plug-in does, so widget tests can rely on it.
#include <gtest/gtest.h>

#include "tests/kit/support/FakeParameterPort.h"

namespace kit::test {
namespace {

const ParamSpec kParams[] = {
    {.id = 0, .key = "gain", .name = "Gain", .kind = ParamKind::Plain, .min = 0, .max = 2, .defaultValue = 1},
};

TEST(FakeParameterPort, OneStepPerOutermostBracketThatChangedSomething) {
    FakeParameterPort c(kParams, std::size(kParams));
    c.beginChange();
    c.beginGesture(0);
    c.setParameter(0, 0.5);
    c.setParameter(0, 3.0); // clamped
    c.endGesture(0);
    c.endChange();
    EXPECT_EQ(c.undoSteps, 1);
    EXPECT_EQ(c.log, (std::vector<std::string>{"begin 0", "value 0 0.5", "value 0 2", "end 0"}));
    c.beginGesture(0);
    c.setParameter(0, 2.0); // unchanged
    c.endGesture(0);
    EXPECT_EQ(c.undoSteps, 1);
    EXPECT_TRUE(c.setParameterFromText(0, "1.25"));
    EXPECT_FALSE(c.setParameterFromText(0, "loud"));
    EXPECT_EQ(c.params().getValue(0), 1.25);
    EXPECT_EQ(c.undoSteps, 2);
}

} // namespace
} // namespace kit::test
