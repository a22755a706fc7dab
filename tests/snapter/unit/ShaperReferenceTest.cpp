// The shaper's processing against its earlier per-frame form (ReferenceShaper), which used
// the library's log10 and exp frame by frame, on the demo loop and on signals from
// subnormal levels to +30 dBFS, at settings that reach every stage.
//
// Every output sample stays within 1e-6 of the processed sample's value (or 4 units in the
// last place, whichever is larger), and every gain-trace entry within the decibels that make
// a millionth. The logarithm is the library's own, frame by frame, as before: a correctly
// rounded one differs from it in the last place for about one quotient in a hundred, and
// where that decides whether the gain smoothing lands on its target (once within 0.0001 dB)
// the two gains part by up to 0.0001 dB for some 50 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/snapter/unit/ReferenceShaper.h"
#include "tests/snapter/unit/ShaperFixture.h"
#include "tools/snapter-render/DemoLoop.h"

namespace {

using namespace ozr;
using namespace ozr::test;
using reference::ReferenceShaper;
using reference::Settings;

enum class Source { Demo, Hits, Loud, Fade, Poisoned };

// The signal at a sample rate, about two seconds of it.
Stereo source(Source kind, double sampleRate) {
    if (kind == Source::Demo) {
        const render::DemoLoop loop = render::synthesiseDemoLoop(sampleRate);
        Stereo s;
        s.left = loop.left;
        s.right = loop.right;
        return s;
    }
    const auto frames = static_cast<std::size_t>(2.0 * sampleRate);
    if (kind == Source::Hits) return drumHits(frames, sampleRate);
    if (kind == Source::Loud) return drumHits(frames, sampleRate, 31.6f); // +30 dBFS
    Stereo s = drumHits(frames, sampleRate, 1.0f);
    if (kind == Source::Fade) {
        // From +30 dBFS down through -60 dBFS to subnormal samples and to zero.
        for (std::size_t i = 0; i < frames; ++i) {
            const auto g = static_cast<float>(31.6 * std::pow(10.0, -50.0 * static_cast<double>(i) / frames));
            s.left[i] *= g;
            s.right[i] *= g;
        }
        return s;
    }
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3e38f,
                         1e-41f};
    for (std::size_t i = 0; i < frames; i += 4099) s.left[i] = s.right[(i + 1) % frames] = bad[(i / 4099) % 4];
    return s;
}

struct Case {
    const char* name;
    Source source;
    double sampleRate;
    Settings settings;
    bool lookahead;
    std::uint32_t block;
    Settings later; // from the middle of the signal on
};

constexpr Settings kNeutral{};
constexpr Settings kPunch{60.0, -40.0, 33.0, 1.0, 100.0, 0.0};
constexpr Settings kPunchMix{60.0, -40.0, 33.0, 1.0, 50.0, 0.0};

const Case kCases[] = {
    {"demo punch", Source::Demo, 48000, kPunch, false, 512, kPunch},
    {"demo punch mix lookahead", Source::Demo, 48000, kPunchMix, true, 512, kPunchMix},
    {"demo attack down sustain up", Source::Demo, 48000, {-100, 100, 33, 0, 100, 0}, false, 512, {-100, 100, 33, 0, 100, 0}},
    {"demo fast clip lookahead", Source::Demo, 48000, {80, -40, 0, 1, 100, 0}, true, 333, {80, -40, 0, 1, 100, 0}},
    {"demo slow mix 44k", Source::Demo, 44100, {60, 30, 100, 0, 70, 0}, false, 100, {60, 30, 100, 0, 70, 0}},
    {"demo delta", Source::Demo, 48000, {100, -100, 50, 0, 80, 1}, false, 512, {100, -100, 50, 0, 80, 1}},
    {"demo full boost clip 96k", Source::Demo, 96000, {100, 100, 20, 1, 100, 0}, false, 4096, {100, 100, 20, 1, 100, 0}},
    {"hits changes glide", Source::Hits, 48000, {70, -45, 10, 1, 80, 0}, true, 64, {-30, 90, 70, 0, 30, 1}},
    {"hits clip fades in", Source::Hits, 48000, {50, 50, 33, 0, 100, 0}, false, 1, {50, 50, 33, 1, 100, 0}},
    {"loud boost clip", Source::Loud, 48000, {100, 100, 0, 1, 100, 0}, false, 512, {100, 100, 0, 1, 100, 0}},
    {"loud cut", Source::Loud, 44100, {-100, -100, 100, 0, 60, 0}, true, 256, {-100, -100, 100, 0, 60, 0}},
    {"fade to subnormal", Source::Fade, 48000, {100, 100, 33, 1, 90, 0}, false, 512, {100, 100, 33, 1, 90, 0}},
    {"fade to subnormal delta", Source::Fade, 48000, {-60, 40, 5, 0, 100, 1}, true, 700, {-60, 40, 5, 0, 100, 1}},
    {"non-finite samples", Source::Poisoned, 48000, {80, 60, 33, 1, 50, 0}, false, 512, {80, 60, 33, 1, 50, 0}},
    {"neutral to punch", Source::Hits, 48000, kNeutral, true, 512, kPunch},
};

struct Render {
    Stereo out;
    std::vector<kit::TraceEntry> gains;
};

void apply(Shaper& s, const Settings& v) {
    s.set(kAttack, v.attack);
    s.set(kSustain, v.sustain);
    s.set(kSpeed, v.speed);
    s.set(kClip, v.clip);
    s.set(kMix, v.mix);
    s.set(kDelta, v.delta);
}

// The settings of a case with its dry/wet stage taken out: the processed sample itself.
Settings unmixed(Settings v) {
    v.mix = 100.0;
    v.delta = 0.0;
    return v;
}

Render renderProduct(const Case& c, const Stereo& in, bool mixed) {
    Shaper s;
    apply(s, mixed ? c.settings : unmixed(c.settings));
    s.set(kLookahead, c.lookahead ? 1.0 : 0.0);
    EXPECT_TRUE(s.activate(c.sampleRate));
    Render r{Stereo(in.frames()), {}};
    const std::size_t half = in.frames() / 2;
    s.run(in, r.out, c.block, 0, half);
    apply(s, mixed ? c.later : unmixed(c.later));
    s.run(in, r.out, c.block, half, in.frames() - half);
    std::uint64_t position = 0;
    r.gains = readAll(s.plugin().gainRing(), position);
    return r;
}

// Frames [first, first + count) through the reference, in calls of `block`.
void runReference(ReferenceShaper& s, const Stereo& in, Stereo& out, std::uint32_t block, std::size_t first,
                  std::size_t count) {
    for (std::size_t f = first; f < first + count; f += block) {
        kit::ProcessBlock b;
        b.inputs[0] = in.left.data() + f;
        b.inputs[1] = in.right.data() + f;
        b.outputs[0] = out.left.data() + f;
        b.outputs[1] = out.right.data() + f;
        b.frames = static_cast<std::uint32_t>(std::min<std::size_t>(block, first + count - f));
        s.processBlock(b);
    }
}

Render renderReference(const Case& c, const Stereo& in, bool mixed) {
    auto s = std::make_unique<ReferenceShaper>();
    s->settings = mixed ? c.settings : unmixed(c.settings);
    s->prepare(c.sampleRate, c.lookahead);
    Render r{Stereo(in.frames()), {}};
    const std::size_t half = in.frames() / 2;
    runReference(*s, in, r.out, c.block, 0, half);
    s->settings = mixed ? c.later : unmixed(c.later);
    runReference(*s, in, r.out, c.block, half, in.frames() - half);
    std::uint64_t position = 0;
    r.gains = readAll(s->gainRing, position);
    return r;
}

// The tolerance for an output sample: 1e-6 of the processed sample's magnitude (or of the
// output's, if larger), at least 4 units in the last place of the expected value.
double allowed(float expected, double processed) {
    const float e = std::fabs(expected);
    const double ulp = std::nextafter(e, std::numeric_limits<float>::infinity()) - e;
    return std::max(1e-6 * std::max(processed, static_cast<double>(e)), 4.0 * ulp);
}

// How far one channel is off, in units of the 1e-6 tolerance.
struct Deviation {
    double worst = 0.0;
    std::size_t beyond = 0; // samples outside the tolerance
    std::size_t samples = 0;
    void add(const Deviation& d) {
        worst = std::max(worst, d.worst);
        beyond += d.beyond;
        samples += d.samples;
    }
};

Deviation compare(const Case& c, const char* channel, const std::vector<float>& got, const std::vector<float>& want,
                  const std::vector<float>& processed) {
    Deviation d;
    d.samples = want.size();
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (std::isnan(want[i]) || std::isnan(got[i])) {
            EXPECT_EQ(std::isnan(want[i]), std::isnan(got[i])) << c.name << ": " << channel << " frame " << i;
            continue;
        }
        if (got[i] == want[i]) continue;
        const double off = std::fabs(static_cast<double>(got[i]) - want[i]) /
                           allowed(want[i], std::fabs(static_cast<double>(processed[i])));
        d.worst = std::max(d.worst, off);
        if (!(off <= 1.0)) ++d.beyond;
    }
    return d;
}

TEST(ShaperReference, OutputAndGainTraceStayWithinAMillionthOfTheEarlierProcessing) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Stereo in = source(c.source, c.sampleRate);
        const Render wantProcessed = renderReference(c, in, false);
        const Render want = renderReference(c, in, true);
        const Render got = renderProduct(c, in, true);
        Deviation d = compare(c, "left", got.out.left, want.out.left, wantProcessed.out.left);
        d.add(compare(c, "right", got.out.right, want.out.right, wantProcessed.out.right));
        if (c.settings.mix != 100.0 || c.settings.delta != 0.0) {
            const Render gotProcessed = renderProduct(c, in, false);
            d.add(compare(c, "left unmixed", gotProcessed.out.left, wantProcessed.out.left, wantProcessed.out.left));
        }
        EXPECT_LE(d.worst, 1.0);
        EXPECT_EQ(d.beyond, 0u);

        // A gain in dB off by 1e-6 x 20 / ln 10 changes the linear gain by a millionth.
        const double dbTolerance = 1e-6 * 20.0 / std::log(10.0);
        ASSERT_EQ(got.gains.size(), want.gains.size());
        std::size_t beyond = 0;
        for (std::size_t i = 0; i < want.gains.size(); ++i) {
            const double off = std::max(std::fabs(static_cast<double>(got.gains[i].min) - want.gains[i].min),
                                        std::fabs(static_cast<double>(got.gains[i].max) - want.gains[i].max));
            if (off > dbTolerance) ++beyond;
        }
        EXPECT_EQ(beyond, 0u);
    }
}

} // namespace
