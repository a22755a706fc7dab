#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/params/ParamSet.h"

namespace {

// Ids deliberately out of position for the last two, so both lookup paths are used.
const kit::ParamSpec kTable[] = {
    {.id = 0, .key = "a", .name = "A", .kind = kit::ParamKind::Plain, .min = 0, .max = 10, .defaultValue = 5},
    {.id = 1, .key = "s", .name = "S", .kind = kit::ParamKind::Switch, .min = 0, .max = 1, .defaultValue = 0},
    {.id = 9, .key = "x", .name = "X", .kind = kit::ParamKind::Percent, .min = -100, .max = 100, .defaultValue = 25},
    {.id = 2, .key = "y", .name = "Y", .kind = kit::ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0.5},
};

TEST(ParamSet, StartsAtDefaultsAndFindsIdsOutOfPosition) {
    kit::ParamSet set(kTable, 4);
    EXPECT_EQ(set.getValue(0), 5.0);
    EXPECT_EQ(set.getValue(9), 25.0);
    EXPECT_EQ(set.getValue(2), 0.5);
    ASSERT_NE(set.findSpec(9), nullptr);
    EXPECT_EQ(set.findSpec(9)->key, "x");
    EXPECT_EQ(set.findSpec(3), nullptr);
}

TEST(ParamSet, UnknownIdsAndNaNStoreNothing) {
    kit::ParamSet set(kTable, 4);
    EXPECT_FALSE(set.setValue(3, 1.0));
    EXPECT_EQ(set.getValue(3), 0.0);
    EXPECT_FALSE(set.setValue(0, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(set.getValue(0), 5.0);
}

TEST(ParamSet, StoresClampedAndRoundedValues) {
    kit::ParamSet set(kTable, 4);
    EXPECT_TRUE(set.setValue(0, 42.0));
    EXPECT_EQ(set.getValue(0), 10.0);
    EXPECT_TRUE(set.setValue(1, 0.7));
    EXPECT_EQ(set.getValue(1), 1.0);
    EXPECT_TRUE(set.setValue(9, -std::numeric_limits<double>::infinity()));
    EXPECT_EQ(set.getValue(9), -100.0);
    EXPECT_TRUE(set.setValue(2, 0.25));
    EXPECT_EQ(set.getValue(2), 0.25);
}

} // namespace
