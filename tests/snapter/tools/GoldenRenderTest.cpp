// The sound of the demo loop at a few settings, rendered by the built snapter-render
// through the plug-in file, against stored references: any change of sound fails here
// until its reference is rewritten and the change reviewed.
//
// A reference keeps, for every 20 ms segment of the render and for each channel, the peak
// magnitude, the RMS and the mean (the mean catches a flipped polarity). A figure passes
// within 1e-5 of the segment's peak on that channel, in the render or in the dry loop,
// whichever is louder, plus 1e-7: every figure is bounded by the render's peak, so changes
// of each processed sample by up to 1e-6 of its value (rounding in a faster inner loop, say)
// stay five to ten times inside, even with Delta on, where such a change of the processed
// sound shows against only the small difference to the dry one. A change of level by
// 0.001 dB in a segment is already caught.
//
// To rewrite the references after a deliberate change of sound, run
//   SNAPTER_GOLDEN_WRITE=1 build/tests/snapter_tool_tests --gtest_filter='*GoldenRender*'
// and review the difference of tests/snapter/tools/golden/ before committing it. CI never
// sets the variable.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Setting {
    const char* name;                // the reference file is golden/NAME.txt
    const char* rate;                // the demo loop's sample rate
    std::vector<std::string> args;   // further snapter-render options
};

const Setting kSettings[] = {
    {"attack-down-sustain-up", "48000", {"--set", "attack=-100", "--set", "sustain=100"}},
    {"fast-clip-lookahead", "48000",
     {"--set", "attack=80", "--set", "sustain=-40", "--set", "speed=0", "--set", "clip=on", "--set", "lookahead=on",
      "--block", "333"}},
    {"slow-mix-44k", "44100",
     {"--set", "attack=60", "--set", "sustain=30", "--set", "speed=100", "--set", "mix=70", "--block", "100"}},
    {"delta", "48000",
     {"--set", "attack=100", "--set", "sustain=-100", "--set", "speed=50", "--set", "mix=80", "--set", "delta=on"}},
};

// Names a setting in test output.
void PrintTo(const Setting& setting, std::ostream* os) { *os << setting.name; }

constexpr int kFigures = 3; // peak, RMS, mean
const char* const kFigureNames[kFigures] = {"peak", "RMS", "mean"};

// One 20 ms segment: its first frame and, per channel, its figures.
struct Segment {
    long frame = 0;
    double figures[2][kFigures] = {};
};

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args) s += " " + a;
    return s;
}

std::string headerLine(const Setting& setting) {
    return std::string("# snapter-render demo loop --rate ") + setting.rate + joined(setting.args);
}

// Figures of the stereo float samples, in segments of 20 ms.
std::vector<Segment> summarise(const std::vector<float>& interleaved, int sampleRate) {
    const long length = std::lround(sampleRate * 0.02);
    const long frames = static_cast<long>(interleaved.size() / 2);
    std::vector<Segment> out;
    for (long first = 0; first < frames; first += length) {
        Segment s;
        s.frame = first;
        const long end = std::min(frames, first + length);
        for (int c = 0; c < 2; ++c) {
            double peak = 0.0, squares = 0.0, sum = 0.0;
            for (long i = first; i < end; ++i) {
                const double v = interleaved[static_cast<std::size_t>(2 * i + c)];
                peak = std::max(peak, std::fabs(v));
                squares += v * v;
                sum += v;
            }
            const double n = static_cast<double>(end - first);
            s.figures[c][0] = peak;
            s.figures[c][1] = std::sqrt(squares / n);
            s.figures[c][2] = sum / n;
        }
        out.push_back(s);
    }
    return out;
}

bool readReference(const fs::path& path, std::string& header, std::vector<Segment>& segments) {
    std::ifstream in(path);
    if (!in) return false;
    std::getline(in, header);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        Segment s;
        fields >> s.frame;
        for (auto& channel : s.figures)
            for (double& f : channel) fields >> f;
        if (!fields) return false;
        segments.push_back(s);
    }
    return true;
}

bool writeReference(const fs::path& path, const Setting& setting, int sampleRate, const std::vector<Segment>& segments) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "%s\n", headerLine(setting).c_str());
    std::fprintf(f, "# %d Hz, 20 ms segments: first frame, then peak, RMS and mean of the left and of the right\n",
                 sampleRate);
    std::fprintf(f, "# channel. Written by snapter_tool_tests with SNAPTER_GOLDEN_WRITE=1 (GoldenRenderTest.cpp).\n");
    for (const Segment& s : segments) {
        std::fprintf(f, "%ld", s.frame);
        for (const auto& channel : s.figures)
            for (double v : channel) std::fprintf(f, " %.9g", v);
        std::fprintf(f, "\n");
    }
    return std::fclose(f) == 0;
}

class GoldenRender : public ::testing::TestWithParam<Setting> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/snapter-golden-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The demo loop rendered with these options, as stereo float samples.
    std::vector<float> render(const char* rate, const std::vector<std::string>& args) const {
        const fs::path wav = dir_ / "render.wav";
        std::string cmd = quoted(KIT_RENDER_TOOL) + " -o " + quoted(wav.string()) + " --rate " + rate;
        for (const auto& a : args) cmd += " " + quoted(a);
        cmd += " >/dev/null 2>" + quoted((dir_ / "stderr").string());
        std::vector<float> samples;
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        SF_INFO info{};
        SNDFILE* f = sf_open(wav.c_str(), SFM_READ, &info);
        EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
        if (!f) return samples;
        EXPECT_EQ(info.channels, 2);
        samples.resize(static_cast<std::size_t>(info.frames * info.channels));
        EXPECT_EQ(sf_readf_float(f, samples.data(), info.frames), info.frames);
        sf_close(f);
        return samples;
    }

    fs::path dir_;
};

TEST_P(GoldenRender, TheDemoLoopSoundsAsReviewed) {
    const Setting& setting = GetParam();
    const int sampleRate = std::atoi(setting.rate);
    const std::vector<Segment> got = summarise(render(setting.rate, setting.args), sampleRate);
    const std::vector<Segment> dry = summarise(render(setting.rate, {}), sampleRate);
    ASSERT_FALSE(got.empty());
    ASSERT_EQ(dry.size(), got.size());

    const fs::path reference = fs::path(KIT_GOLDEN_DIR) / (std::string(setting.name) + ".txt");
    const char* rewrite = std::getenv("SNAPTER_GOLDEN_WRITE");
    if (rewrite && *rewrite && std::string(rewrite) != "0") {
        ASSERT_TRUE(writeReference(reference, setting, sampleRate, got)) << reference;
        GTEST_SKIP() << "rewrote " << reference << "; review the change before committing it";
    }

    std::string header;
    std::vector<Segment> want;
    ASSERT_TRUE(readReference(reference, header, want))
        << "cannot read " << reference << "; SNAPTER_GOLDEN_WRITE=1 writes it (see GoldenRenderTest.cpp)";
    ASSERT_EQ(header, headerLine(setting)) << "the setting changed; rewrite and review " << reference;
    ASSERT_EQ(got.size(), want.size()) << reference;

    int failures = 0;
    double worst = 0.0; // in units of the tolerance
    for (std::size_t k = 0; k < got.size(); ++k) {
        ASSERT_EQ(got[k].frame, want[k].frame) << reference;
        for (int c = 0; c < 2; ++c) {
            const double tolerance = 1e-5 * std::max(want[k].figures[c][0], dry[k].figures[c][0]) + 1e-7;
            for (int i = 0; i < kFigures; ++i) {
                const double off = std::fabs(got[k].figures[c][i] - want[k].figures[c][i]);
                worst = std::max(worst, off / tolerance);
                if (off > tolerance && ++failures <= 5)
                    ADD_FAILURE() << setting.name << ": " << (c ? "right" : "left") << " " << kFigureNames[i]
                                  << " of the segment at " << 1000.0 * static_cast<double>(got[k].frame) / sampleRate
                                  << " ms is " << got[k].figures[c][i] << ", the reference " << want[k].figures[c][i];
            }
        }
    }
    EXPECT_EQ(failures, 0) << setting.name << ": figures off the reference; the worst by " << worst
                           << " times the tolerance";
}

INSTANTIATE_TEST_SUITE_P(Settings, GoldenRender, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
