// Snapter's live display as its layout places it, fed by the shaper's own rings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/widgets/display/GainTrace.h"
#include "kit/widgets/display/Stage.h"
#include "kit/widgets/display/StageControls.h"
#include "kit/widgets/display/WaveformTrace.h"
#include "kit/ui/WidgetRoot.h"
#include "product/snapter/SnapterDisplay.h"
#include "tests/snapter/unit/ShaperFixture.h"

namespace ozr::test {
namespace {

// The Sound field's content rectangle at the default size 880 x 600.
constexpr kit::ui::Rect kSound{24, 90, 832, 286};

// Places the display on a root of the default size and keeps pointers into it. The shaper is
// declared before the root, so it is destroyed after the widgets that were built on its plugin.
class SnapterDisplayTest : public ::testing::Test {
protected:
    // A first widget of another type leaves the pointer null, which the first test asserts
    // against; an empty root throws at at(0).
    SnapterDisplayTest() {
        root.reset({880.0f, 600.0f});
        addSnapterDisplay(shaper.plugin(), root, kSound);
        stage = dynamic_cast<kit::ui::Stage*>(root.widgets().at(0).get());
    }
    // A cast to a reference throws on a wrong type instead of giving null, so a changed trace
    // order fails the test at once.
    const kit::ui::WaveformTrace& waveform() const {
        return dynamic_cast<const kit::ui::WaveformTrace&>(*stage->traces().at(0));
    }
    const kit::ui::GainTrace& gain() const { return dynamic_cast<const kit::ui::GainTrace&>(*stage->traces().at(1)); }

    Shaper shaper;
    kit::ui::WidgetRoot root;
    kit::ui::Stage* stage = nullptr;
};

TEST_F(SnapterDisplayTest, TheDisplayWithWaveformThenGainAndItsControlsOnTop) {
    ASSERT_EQ(root.widgets().size(), 2u);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->rect().x, kSound.x);
    EXPECT_EQ(stage->rect().width, kSound.width);
    // Addresses are compared, not values: the stage has to draw from the very object that the
    // press further down changes.
    EXPECT_EQ(stage->settings(), &shaper.plugin().editorFrame().editorSettings().stage);
    ASSERT_EQ(stage->traces().size(), 2u);
    EXPECT_EQ(gain().range(), 24.0f);
    const auto* controls = dynamic_cast<const kit::ui::StageControls*>(root.widgets().at(1).get());
    ASSERT_NE(controls, nullptr);
    EXPECT_TRUE(controls->backdrop);
    // That is x = 780, and y is 6 below the display's top edge at 90.
    EXPECT_EQ(controls->rect().x, 24.0f + 832.0f - 76.0f);
    EXPECT_EQ(controls->rect().y, 96.0f);
    // The controls change the settings the display draws with and the state keeps.
    root.pointerPress({controls->rect().x + 5.0f, controls->rect().y + 5.0f}, false, false);
    root.pointerRelease();
    EXPECT_EQ(shaper.plugin().editorFrame().editorSettings().stage.glow, 1.0f);
    EXPECT_NE(shaper.plugin().saveState().find("ui.glow=1\n"), std::string::npos);
}

TEST_F(SnapterDisplayTest, TracesShowTheSoundAndTheGainOfWhatWasProcessed) {
    ASSERT_TRUE(shaper.activate(48000.0));
    shaper.set(kAttack, 60.0);
    shaper.process(drumHits(48000, 48000.0));
    // A single advance after the whole second of sound has been processed; the histories are read
    // only after it.
    stage->advance(1.0 / 60.0);
    float loudest = 0.0f;
    for (const auto& b : waveform().history()) loudest = std::max(loudest, b.high);
    EXPECT_GT(loudest, 0.5f);
    float boost = 0.0f;
    for (float g : gain().history()) boost = std::max(boost, g);
    // At Attack 60 % a rise of 5 dB between the envelopes asks for 3 dB of gain, so rises above
    // about 1.7 dB are enough to ask for more than 1 dB.
    EXPECT_GT(boost, 1.0f);
}

TEST_F(SnapterDisplayTest, BadInputSamplesNeverReachTheDrawing) {
    ASSERT_TRUE(shaper.activate(48000.0));
    Stereo in = drumHits(24000, 48000.0);
    // The bad stretch covers NaN on the left and both infinities on the right. It starts halfway
    // between two hits, 12000 frames apart at this rate, with good samples before and after it.
    for (std::size_t i = 6000; i < 7000; ++i) {
        in.left[i] = std::numeric_limits<float>::quiet_NaN();
        in.right[i] = i % 2 ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    }
    shaper.process(in);
    // The waveform ring carries them as they came.
    std::uint64_t position = 0;
    int bad = 0;
    for (const kit::TraceEntry& e : readAll(shaper.plugin().waveformRing(), position))
        bad += !std::isfinite(e.min) || !std::isfinite(e.max);
    // Without bad entries in the ring the checks below would pass without testing anything.
    ASSERT_GT(bad, 0);
    stage->advance(1.0 / 60.0);
    std::vector<kit::ui::WaveformTrace::Band> bands;
    waveform().pixelColumns(kSound.width, bands);
    // The order of low and high is checked too, since a band can be finite and still be upside
    // down.
    for (const auto& b : bands) ASSERT_TRUE(std::isfinite(b.low) && std::isfinite(b.high) && b.low <= b.high);
    std::vector<float> gains;
    gain().pixelColumns(kSound.width, gains);
    for (float g : gains) ASSERT_TRUE(std::isfinite(g));
}

} // namespace
} // namespace ozr::test
