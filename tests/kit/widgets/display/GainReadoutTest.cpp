// The gain display's readout: the largest boost and cut of the newest second, as text with a
// true minus sign, taken anew four times a second of the data and blank in silence.
#include <gtest/gtest.h>

#include <string>

#include "kit/widgets/display/GainReadout.h"
#include "kit/widgets/display/GainTrace.h"
#include "tests/kit/widgets/display/RingWriter.h"

namespace kit::test {
namespace {

using ui::GainReadout;

std::string text(const GainReadout& r) {
    char out[32];
    ui::gainReadoutText(r, out, sizeof out);
    return out;
}

TEST(GainReadout, TextShowsTenthsWithATrueMinusAndIsBlankWhenBothRoundToZero) {
    struct Case {
        float boost, cut;
        const char* shown;
    };
    const Case cases[] = {
        {6.2f, -3.1f, "+6.2 dB  \xE2\x88\x92" "3.1 dB"},
        {6.25f, -3.04f, "+6.3 dB  \xE2\x88\x92" "3.0 dB"}, // halves away from zero
        {24.0f, 0.0f, "+24.0 dB  \xE2\x88\x92" "0.0 dB"},
        {0.0f, -0.06f, "+0.0 dB  \xE2\x88\x92" "0.1 dB"},
        {0.04f, -0.04f, ""},
        {0.0f, 0.0f, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(text({c.boost, c.cut, 0}), c.shown) << c.boost << " " << c.cut;
}

TEST(GainReadout, ShowsTheLastFourQuartersOfASecondOnceEachHasClosed) {
    GainReadout r;
    auto quarter = [&r](float min, float max) {
        ui::foldGainReadout(r, min, max);
        for (std::size_t c = 0; c < ui::kReadoutQuarterColumns; ++c) ui::closeGainReadoutColumn(r);
    };
    // A boost and a cut in the same entry both count.
    ui::foldGainReadout(r, -3.0f, 7.0f);
    for (std::size_t c = 0; c + 1 < ui::kReadoutQuarterColumns; ++c) ui::closeGainReadoutColumn(r);
    EXPECT_EQ(r.boost, 0.0f) << "until the quarter closes the readout waits";
    ui::closeGainReadoutColumn(r);
    EXPECT_EQ(r.boost, 7.0f);
    EXPECT_EQ(r.cut, -3.0f);
    // Three quarters more keep it; the fourth pushes it out of the second.
    quarter(-1.0f, 1.0f);
    quarter(-5.0f, -2.0f); // cuts only
    quarter(0.0f, 0.0f);
    EXPECT_EQ(r.boost, 7.0f);
    EXPECT_EQ(r.cut, -5.0f);
    quarter(0.0f, 0.0f);
    EXPECT_EQ(r.boost, 1.0f);
    EXPECT_EQ(r.cut, -5.0f);
}

TEST(GainReadout, TheTraceUpdatesItAtMostFourTimesASecondAndSilenceBlanksIt) {
    auto ring = columnRing();
    ui::GainTrace trace(*ring, 24.0f);
    EXPECT_EQ(text(trace.readout()), "");
    writeEntry(*ring, {-3.1f, 6.2f, -1.0}, 40);
    trace.advance(0.0);
    EXPECT_EQ(text(trace.readout()), "") << "a tenth of a second in: not yet";
    writeEntry(*ring, {-3.1f, 6.2f, -1.0}, 24);
    trace.advance(0.0);
    EXPECT_EQ(text(trace.readout()), "+6.2 dB  \xE2\x88\x92" "3.1 dB");
    // A bigger boost arrives; for the rest of the quarter the readout holds still.
    writeEntry(*ring, {0.0f, 9.0f, -1.0}, 63);
    trace.advance(0.0);
    EXPECT_EQ(text(trace.readout()), "+6.2 dB  \xE2\x88\x92" "3.1 dB");
    writeEntry(*ring, {0.0f, 9.0f, -1.0});
    trace.advance(0.0);
    EXPECT_EQ(text(trace.readout()), "+9.0 dB  \xE2\x88\x92" "3.1 dB");
    // A second of 0 dB, as silence gives: blank.
    writeEntry(*ring, {0.0f, 0.0f, -1.0}, 256);
    trace.advance(0.0);
    EXPECT_EQ(text(trace.readout()), "");
}

} // namespace
} // namespace kit::test
