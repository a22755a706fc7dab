#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "kit/state/StateNumber.h"
#include "kit/state/StateText.h"
#include "kit/state/TextEscape.h"

namespace {

const kit::ParamSpec kTable[] = {
    {.id = 0, .key = "a", .name = "A", .kind = kit::ParamKind::Plain, .min = -10, .max = 10, .defaultValue = 1},
    {.id = 1, .key = "s", .name = "S", .kind = kit::ParamKind::Switch, .min = 0, .max = 1, .defaultValue = 0},
};

std::string state(const std::string& body) { return "kit-state 1\n" + body; }

TEST(StateNumber, FormatsWithSeventeenDigitsAndAPoint) {
    const struct {
        double v;
        const char* text;
    } cases[] = {
        {1.0, "1"},
        {100.0, "100"},
        {0.00001, "1.0000000000000001e-05"},
        {double(0.2f), "0.20000000298023224"},
        {-0.0, "-0"},
        {-12.5, "-12.5"},
        {1e300, "1.0000000000000001e+300"},
        {std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const auto& c : cases) EXPECT_EQ(kit::formatStateNumber(c.v), c.text) << c.v;
}

TEST(StateNumber, ReadsExactlyTheGrammar) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* text;
        std::optional<double> value; // nullopt: not a number; NaN compares by isnan
    } cases[] = {
        {"0.5", 0.5},       {"-2", -2.0},         {"0.5 dB", 0.5},     {"0.5abc", 0.5},
        {"1e3", 1000.0},    {"1E-2", 0.01},       {"1e", 1.0},         {"1e+", 1.0},
        {".5", 0.5},        {"5.", 5.0},          {"0x10", 0.0},       {"inf", inf},
        {"-INF", -inf},     {"Infinity", inf},    {"infinit", inf},    {"nan", NAN},
        {"NaN(0x_7)", NAN}, {"nan(", NAN},        {" 1", std::nullopt}, {"+1", std::nullopt},
        {"", std::nullopt}, {"-", std::nullopt},  {"x1", std::nullopt}, {"1e999", std::nullopt},
        {"-1e999", std::nullopt}, {"1e-999", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto v = kit::parseStateNumber(c.text);
        ASSERT_EQ(v.has_value(), c.value.has_value()) << c.text;
        if (!v) continue;
        if (std::isnan(*c.value))
            EXPECT_TRUE(std::isnan(*v)) << c.text;
        else
            EXPECT_EQ(*v, *c.value) << c.text;
    }
}

TEST(StateNumber, IgnoresTheProcessLocale) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    EXPECT_STREQ(probe, "0,5"); // the locale really has a decimal comma
    EXPECT_EQ(kit::formatStateNumber(0.25), "0.25");
    EXPECT_EQ(kit::parseStateNumber("0.25"), 0.25);
    EXPECT_EQ(kit::parseStateNumber("0,25"), 0.0);
    kit::ParamSet params(kTable, 2);
    params.setValue(0, -2.75);
    kit::NumberList numbers{{"ui.zoom", 1.5}};
    const std::string text = kit::writeStateText(params, numbers, {});
    EXPECT_EQ(text, "kit-state 1\na=-2.75\ns=0\nui.zoom=1.5\n");
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(StateText, WritesHeaderParametersNumbersThenTexts) {
    kit::ParamSet params(kTable, 2);
    params.setValue(0, 0.1);
    const std::string text = kit::writeStateText(params, {{"n", 2.0}, {"m", 0.5}}, {{"x", "v=w"}, {"", ""}});
    EXPECT_EQ(text, "kit-state 1\na=0.10000000000000001\ns=0\nn=2\nm=0.5\ntext.x=v=w\ntext.=\n");
}

struct ReadCase {
    const char* what;
    std::string text;
    bool accepted;
    double a;                  // parameter a afterwards (starts at 1)
    kit::NumberList numbers;
    kit::TextList texts;
};

TEST(StateText, ReadCases) {
    const double inf = std::numeric_limits<double>::infinity();
    const ReadCase cases[] = {
        {"empty", "", false, 1, {}, {}},
        {"too short", "kit-state", false, 1, {}, {}},
        {"other header", "kit-state 2\na=3\n", false, 1, {}, {}},
        {"header alone", "kit-state 1", true, 1, {}, {}},
        {"header with a tail", "kit-state 12 more\na=3\n", true, 3, {}, {}},
        {"CRLF", "kit-state 1\r\na=3\r\nn=4\r\ntext.t=v\r\n", true, 3, {{"n", 4}}, {{"t", "v"}}},
        {"last line without LF", state("a=3\nn=4"), true, 3, {{"n", 4}}, {}},
        {"leading blank", state("a= 3\n"), true, 1, {}, {}},
        {"leading plus", state("a=+3\n"), true, 1, {}, {}},
        {"trailing letters", state("a=0.5abc\n"), true, 0.5, {}, {}},
        {"minus infinity is limited", state("a=-inf\n"), true, -10, {}, {}},
        {"NaN keeps the value", state("a=nan\n"), true, 1, {}, {}},
        {"out of range is skipped", state("a=1e999\nn=1e-999\n"), true, 1, {}, {}},
        {"no equals sign, empty lines", state("a3\n\n\r\na=2\n"), true, 2, {}, {}},
        {"empty key", state("=5\n"), true, 1, {{"", 5}}, {}},
        {"text. key", state("text.=x\n"), true, 1, {}, {{"", "x"}}},
        {"short text key is a number", state("text=1\n"), true, 1, {{"text", 1}}, {}},
        {"text value verbatim", state("text.t= a=b\\n\n"), true, 1, {}, {{"t", " a=b\\n"}}},
        {"key is case-sensitive", state("A=3\n"), true, 1, {{"A", 3}}, {}},
        {"duplicates", state("a=2\na=3\nn=1\nn=2\ntext.t=1\ntext.t=2\n"), true, 3, {{"n", 1}, {"n", 2}},
         {{"t", "1"}, {"t", "2"}}},
        {"infinite number entry", state("n=inf\n"), true, 1, {{"n", inf}}, {}},
        {"only CR dropped once", state("text.t=v\r\r\n"), true, 1, {}, {{"t", "v\r"}}},
    };
    for (const ReadCase& c : cases) {
        kit::ParamSet params(kTable, 2);
        kit::NumberList numbers{{"stale", 1}};
        kit::TextList texts;
        EXPECT_EQ(kit::readStateText(c.text, params, numbers, &texts), c.accepted) << c.what;
        EXPECT_EQ(params.getValue(0), c.a) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(numbers.size(), 1u) << c.what;
            continue;
        }
        ASSERT_EQ(numbers.size(), c.numbers.size()) << c.what;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            EXPECT_EQ(numbers[i].key, c.numbers[i].key) << c.what;
            EXPECT_EQ(numbers[i].value, c.numbers[i].value) << c.what;
        }
        ASSERT_EQ(texts.size(), c.texts.size()) << c.what;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].name, c.texts[i].name) << c.what;
            EXPECT_EQ(texts[i].value, c.texts[i].value) << c.what;
        }
    }
}

TEST(StateText, WithoutATextListTextLinesAreSkipped) {
    kit::ParamSet params(kTable, 2);
    kit::NumberList numbers;
    EXPECT_TRUE(kit::readStateText(state("text.a=5\ns=1\n"), params, numbers, nullptr));
    EXPECT_TRUE(numbers.empty());
    EXPECT_EQ(params.getValue(1), 1.0);
}

TEST(TextEscape, EscapesBackslashesAndLineFeedsAndDropsCarriageReturns) {
    EXPECT_EQ(kit::escapeText("\\\n\r"), "\\\\\\n");
    EXPECT_EQ(kit::unescapeText("\\\\\\n"), "\\\n");
    EXPECT_EQ(kit::unescapeText("a\\xb\\"), "axb\\");
    EXPECT_EQ(kit::unescapeText("\\\\n"), "\\n");
    const std::string all = "x\\ny\n\\\\z";
    EXPECT_EQ(kit::unescapeText(kit::escapeText(all)), all);
    EXPECT_EQ(kit::escapeText(all).find('\n'), std::string::npos);
}

} // namespace
