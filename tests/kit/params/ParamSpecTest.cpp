#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <ostream>

#include "kit/params/ParamSpec.h"

using kit::ParamKind;
using kit::ParamSpec;

namespace {

const std::string_view kTwoLabels[] = {"Soft", "Hard Knee"};

ParamSpec spec(ParamKind kind, double min, double max, double def = 0.0) {
    ParamSpec s;
    s.kind = kind;
    s.min = min;
    s.max = max;
    s.defaultValue = def;
    return s;
}

const ParamSpec kDb = [] {
    auto s = spec(ParamKind::Decibels, -60, 12);
    s.minusInfinityAtMin = true;
    return s;
}();
const ParamSpec kDbNoInf = spec(ParamKind::Decibels, -60, 12);
const ParamSpec kPercent = spec(ParamKind::Percent, 0, 100);
const ParamSpec kBipolarPercent = spec(ParamKind::Percent, -100, 100);
const ParamSpec kFreq = [] {
    auto s = spec(ParamKind::Frequency, 20, 20000);
    s.logarithmic = true;
    return s;
}();
const ParamSpec kTime = spec(ParamKind::Time, 1, 5000);
const ParamSpec kPan = spec(ParamKind::Pan, -100, 100);
const ParamSpec kSwitch = spec(ParamKind::Switch, 0, 1);
const ParamSpec kChoice = [] {
    auto s = spec(ParamKind::Choice, 0, 1);
    s.labels = kTwoLabels;
    s.labelCount = 2;
    return s;
}();
const ParamSpec kWideChoice = [] {
    auto s = spec(ParamKind::Choice, 0, 5);
    s.labels = kTwoLabels;
    s.labelCount = 2;
    return s;
}();
const ParamSpec kPlain = spec(ParamKind::Plain, -10, 10);

struct FormatCase {
    const ParamSpec* spec;
    double value;
    const char* text;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.value << " -> " << c.text; }

class Format : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Format, ShowsValue) {
    const auto& c = GetParam();
    EXPECT_EQ(kit::formatValue(*c.spec, c.value), c.text) << "value " << c.value;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Format,
    ::testing::Values(FormatCase{&kDb, -60, "-inf dB"}, FormatCase{&kDb, -75, "-inf dB"},
                      FormatCase{&kDbNoInf, -60, "-60.0 dB"}, FormatCase{&kDb, 0.04, "0.0 dB"},
                      FormatCase{&kDb, -0.04, "0.0 dB"}, FormatCase{&kDb, 3.46, "+3.5 dB"},
                      FormatCase{&kDb, -12, "-12.0 dB"}, FormatCase{&kDb, 100, "+12.0 dB"},
                      FormatCase{&kPercent, 50, "50 %"}, FormatCase{&kPercent, 49.6, "50 %"},
                      FormatCase{&kPercent, 150, "100 %"}, FormatCase{&kBipolarPercent, -50, "-50 %"},
                      FormatCase{&kFreq, 999.4, "999 Hz"}, FormatCase{&kFreq, 999.6, "1.00 kHz"},
                      FormatCase{&kFreq, 2500, "2.50 kHz"}, FormatCase{&kFreq, 5, "20 Hz"},
                      FormatCase{&kTime, 1500, "1.50 s"}, FormatCase{&kTime, 250, "250 ms"},
                      FormatCase{&kTime, 999.5, "1.00 s"}, FormatCase{&kPan, -0.4, "C"},
                      FormatCase{&kPan, 0.49, "C"}, FormatCase{&kPan, -20, "L20"}, FormatCase{&kPan, 20, "R20"},
                      FormatCase{&kSwitch, 0.7, "On"}, FormatCase{&kSwitch, 0.4, "Off"},
                      FormatCase{&kChoice, 0.6, "Hard Knee"}, FormatCase{&kChoice, 0, "Soft"},
                      FormatCase{&kWideChoice, 4, "4"}, FormatCase{&kPlain, 1.234, "1.23"},
                      FormatCase{&kPlain, std::numeric_limits<double>::quiet_NaN(), "-10.00"}));

struct ParseCase {
    const ParamSpec* spec;
    const char* text;
    bool ok;
    double value;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << "'" << c.text << "'"; }

class Parse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(Parse, ReadsText) {
    const auto& c = GetParam();
    const auto v = kit::parseValue(*c.spec, c.text);
    ASSERT_EQ(v.has_value(), c.ok) << "text '" << c.text << "'";
    if (c.ok) {
        EXPECT_DOUBLE_EQ(*v, c.value) << "text '" << c.text << "'";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Parse,
    ::testing::Values(
        ParseCase{&kFreq, "2.5 kHz", true, 2500}, ParseCase{&kFreq, "2.5k", true, 2500},
        ParseCase{&kFreq, "2500", true, 2500}, ParseCase{&kFreq, "1e9", true, 20000},
        ParseCase{&kTime, "1.5 s", true, 1500}, ParseCase{&kTime, "250ms", true, 250},
        ParseCase{&kTime, "2 S", true, 2000}, ParseCase{&kPan, "L20", true, -20}, ParseCase{&kPan, "r 20", true, 20},
        ParseCase{&kPan, "C", true, 0}, ParseCase{&kPan, "L", false, 0}, ParseCase{&kPan, "Lx", false, 0},
        ParseCase{&kPan, "-30", true, -30}, ParseCase{&kPan, "L500", true, -100},
        ParseCase{&kSwitch, "ON", true, 1}, ParseCase{&kSwitch, "  on \t", true, 1},
        ParseCase{&kSwitch, "1", true, 1}, ParseCase{&kSwitch, "Off", true, 0}, ParseCase{&kSwitch, "0", true, 0},
        ParseCase{&kSwitch, "yes", false, 0}, ParseCase{&kSwitch, "0.7", false, 0},
        ParseCase{&kChoice, "HARD KNEE", true, 1}, ParseCase{&kChoice, "hardknee", true, 1},
        ParseCase{&kChoice, "h a r d knee", true, 1}, ParseCase{&kChoice, "1", true, 1},
        ParseCase{&kChoice, "0.6", true, 1}, ParseCase{&kChoice, "medium", false, 0},
        ParseCase{&kPercent, "50%", true, 50}, ParseCase{&kPercent, "+50", true, 50},
        ParseCase{&kPercent, "-5", true, 0}, ParseCase{&kPercent, "inf", true, 100},
        ParseCase{&kPercent, "nan", false, 0}, ParseCase{&kPercent, "+-5", false, 0},
        ParseCase{&kDb, "-inf", true, -60}, ParseCase{&kDb, "-INF dB", true, -60},
        ParseCase{&kDb, "+3.5 dB", true, 3.5}, ParseCase{&kDb, "-3", true, -3}, ParseCase{&kPlain, "abc", false, 0},
        ParseCase{&kPlain, ".5", true, 0.5}, ParseCase{&kPlain, "1,5", true, 1},
        // An empty or all-blank text fails for every kind.
        ParseCase{&kDb, "", false, 0}, ParseCase{&kPercent, " ", false, 0}, ParseCase{&kFreq, "\t", false, 0},
        ParseCase{&kTime, "", false, 0}, ParseCase{&kPan, "  ", false, 0}, ParseCase{&kSwitch, "", false, 0},
        ParseCase{&kChoice, " \n", false, 0}, ParseCase{&kPlain, "", false, 0}));

TEST(ParamSpec, ClampRoundsSteppedKindsHalfAwayFromZero) {
    EXPECT_EQ(kit::clampValue(kSwitch, 0.5), 1.0);
    EXPECT_EQ(kit::clampValue(kSwitch, 0.49), 0.0);
    EXPECT_EQ(kit::clampValue(kPan, -200), -100.0);
    EXPECT_EQ(kit::clampValue(kPlain, 3.3), 3.3);
    EXPECT_EQ(kit::clampValue(kPlain, std::numeric_limits<double>::infinity()), 10.0);
    EXPECT_EQ(kit::clampValue(kPlain, std::numeric_limits<double>::quiet_NaN()), -10.0);
}

TEST(ParamSpec, NormalisedRoundTripLinearAndLogarithmic) {
    EXPECT_DOUBLE_EQ(kit::toNormalised(kPlain, 0.0), 0.5);
    EXPECT_DOUBLE_EQ(kit::fromNormalised(kPlain, 0.25), -5.0);
    EXPECT_DOUBLE_EQ(kit::toNormalised(kFreq, 632.4555320336759), 0.5);
    EXPECT_NEAR(kit::fromNormalised(kFreq, 0.5), 632.4555320336759, 1e-9);
    EXPECT_DOUBLE_EQ(kit::fromNormalised(kFreq, 2.0), 20000.0);
    EXPECT_DOUBLE_EQ(kit::fromNormalised(kFreq, -1.0), 20.0);
    EXPECT_DOUBLE_EQ(kit::fromNormalised(kChoice, 0.6), 1.0);
    for (double n : {0.0, 0.1, 0.37, 0.5, 0.9, 1.0}) {
        EXPECT_NEAR(kit::toNormalised(kFreq, kit::fromNormalised(kFreq, n)), n, 1e-12);
        EXPECT_NEAR(kit::toNormalised(kTime, kit::fromNormalised(kTime, n)), n, 1e-12);
    }
}

TEST(ParamSpec, TextsIgnoreTheProcessLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(kit::formatValue(kDb, 3.46), "+3.5 dB");
    EXPECT_EQ(kit::formatValue(kFreq, 2500), "2.50 kHz");
    EXPECT_DOUBLE_EQ(*kit::parseValue(kTime, "1.5 s"), 1500.0);
    std::setlocale(LC_ALL, saved.c_str());
}

} // namespace
