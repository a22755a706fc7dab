// Runs the built snapter-render as a user would, on files made here.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/TestHost.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/snapter-render-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // User presets live in a folder of this test only.
        setenv("KIT_PRESETS", (dir_ / "presets").c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file(const std::string& name) const { return dir_ / name; }

    Outcome render(const std::vector<std::string>& args) const { return run(KIT_RENDER_TOOL, args); }

    Outcome run(const fs::path& program, const std::vector<std::string>& args) const {
        std::string cmd = quoted(program.string());
        for (const auto& a : args) cmd += " " + quoted(a);
        cmd += " >" + quoted(file("stdout").string()) + " 2>" + quoted(file("stderr").string());
        Outcome r;
        const int raw = std::system(cmd.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = slurp(file("stdout"));
        r.err = slurp(file("stderr"));
        return r;
    }

    // A test signal: a few decaying tones, different in each channel.
    fs::path writeSignal(const std::string& name, int format, int rate, int channels, sf_count_t frames) const {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* f = sf_open(file(name).c_str(), SFM_WRITE, &info);
        EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
        std::vector<float> data(static_cast<std::size_t>(frames * channels));
        for (sf_count_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) {
                const double t = static_cast<double>(i % 4410) / rate;
                data[static_cast<std::size_t>(i * channels + c)] =
                    static_cast<float>(0.6 * std::exp(-t / 0.03) * std::sin(2 * M_PI * (200.0 + 50 * c) * t));
            }
        sf_writef_float(f, data.data(), frames);
        sf_close(f);
        return file(name);
    }

    fs::path dir_;
};

struct Audio {
    SF_INFO info{};
    std::vector<float> samples;
};

Audio readAudio(const fs::path& p) {
    Audio a;
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &a.info);
    if (!f) return a;
    a.samples.resize(static_cast<std::size_t>(a.info.frames * a.info.channels));
    sf_readf_float(f, a.samples.data(), a.info.frames);
    sf_close(f);
    return a;
}

// The number after a label in the summary, e.g. the "input     peak" figure.
double figure(const std::string& summary, const std::string& label) {
    const std::size_t at = summary.find(label);
    if (at == std::string::npos) return NAN;
    return std::strtod(summary.c_str() + at + label.size(), nullptr);
}

TEST_F(RenderTest, BadInputGetsOneLineAndAnExitStatus) {
    const fs::path good = writeSignal("good.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, 1000);
    const fs::path au = writeSignal("sound.au", SF_FORMAT_AU | SF_FORMAT_PCM_16, 48000, 2, 1000);
    const fs::path surround = writeSignal("surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 3, 1000);
    std::ofstream(file("notes.wav")) << "not audio at all\n";
    const std::string out = file("out.wav").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{file("missing.wav").string(), "-o", out}, 1, "cannot find the input file"},
        {{dir_.string(), "-o", out}, 1, "is a folder"},
        {{file("notes.wav").string(), "-o", out}, 1, "not a WAV, FLAC or AIFF file"},
        {{au.string(), "-o", out}, 1, "format snapter-render does not handle"},
        {{surround.string(), "-o", out}, 1, "handles mono and stereo files"},
        {{good.string(), "-o", out, "--set", "atack=5"}, 2,
         "unknown parameter 'atack' (known: attack, sustain, speed, clip, mix, delta, lookahead)"},
        {{good.string(), "-o", out, "--set", "attack=loud"}, 2, "cannot read 'loud' as a value for attack"},
        {{good.string(), "-o", out, "--set", "clip=maybe"}, 2, "cannot read 'maybe' as a value for clip"},
        {{good.string(), "-o", out, "--set", "attack="}, 2, "cannot read '' as a value for attack"},
        {{good.string(), "-o", out, "--set", "attack"}, 2, "--set needs KEY=VALUE"},
        {{good.string(), "-o", out, "--plugin", file("none.clap").string()}, 1, "cannot load the plug-in"},
        {{good.string(), "-o", out, "--plugin", file("notes.wav").string()}, 1, "cannot load the plug-in"},
        {{good.string(), "-o", out, "--block", "0"}, 2, "--block needs a whole number from 1 to 65536"},
        {{good.string(), "-o", out, "--block", "12x"}, 2, "--block needs a whole number"},
        {{good.string(), "-o", out, "--rate", "44100"}, 2, "--rate is only for the demo loop"},
        {{"-o", out, "--rate", "fast"}, 2, "--rate needs a sample rate"},
        {{"-o", out, "--preset", "Punch"}, 2, "there is no preset named 'Punch' (see --list-presets)"},
        {{"-o", out, "--preset"}, 2, "--preset needs a preset name"},
        {{"-o", out, "--loud"}, 2, "unknown option --loud"},
        {{"-o"}, 2, "-o needs a file name"},
        {{good.string(), out, "-o", out}, 2, "only one input file"},
        {{good.string(), "-o", good.string()}, 2, "the output would overwrite the input"},
        {{good.string(), "-o", file("out.flac").string()}, 2, "names a FLAC file, but the result is written as WAV"},
        {{"-o", file("no-such-folder/out.wav").string()}, 1, "cannot write"},
    };
    for (const Case& c : cases) {
        const Outcome r = render(c.args);
        std::string what;
        for (const auto& a : c.args) what += a + " ";
        EXPECT_EQ(r.status, c.status) << what << "\n" << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << what << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("snapter-render: ", 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    EXPECT_FALSE(fs::exists(out));
    EXPECT_EQ(readAudio(good).info.frames, 1000);
}

TEST_F(RenderTest, FilesKeepTheirFormatRateChannelsAndLength) {
    struct Case {
        const char* name;
        int format;
        int rate;
        int channels;
        sf_count_t frames;
    } cases[] = {
        {"stereo.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 44100, 2, 10007},
        {"mono.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 1, 5000},
        {"float.aiff", SF_FORMAT_AIFF | SF_FORMAT_FLOAT, 96000, 2, 777},
    };
    for (const Case& c : cases) {
        const fs::path in = writeSignal(c.name, c.format, c.rate, c.channels, c.frames);
        const fs::path out = file(std::string("out-") + c.name);
        // Lookahead alone changes nothing but the timing, which the renderer takes back.
        const Outcome r = render({in.string(), "-o", out.string(), "--set", "lookahead=on", "--block", "100"});
        ASSERT_EQ(r.status, 0) << c.name << "\n" << r.err;
        const Audio a = readAudio(in);
        const Audio b = readAudio(out);
        EXPECT_EQ(b.info.format, c.format) << c.name;
        EXPECT_EQ(b.info.samplerate, c.rate) << c.name;
        EXPECT_EQ(b.info.channels, c.channels) << c.name;
        EXPECT_EQ(b.info.frames, c.frames) << c.name;
        EXPECT_EQ(b.samples, a.samples) << c.name;
        const std::uint32_t latency = static_cast<std::uint32_t>(std::lround(c.rate * 0.005));
        EXPECT_NE(r.out.find("latency   " + std::to_string(latency) + " samples"), std::string::npos) << r.out;
    }
}

TEST_F(RenderTest, SetReachesThePlugIn) {
    const fs::path in = writeSignal("in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 2, 48000);
    const fs::path out = file("out.wav");
    const Outcome r = render({in.string(), "-o", out.string(), "--set", "attack=80", "--set", "sustain=-30 %",
                          "--set", "clip=on", "--block", "333"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("settings  Attack 80 %, Sustain -30 %, Clip On"), std::string::npos) << r.out;
    const Audio a = readAudio(in);
    const Audio b = readAudio(out);
    ASSERT_EQ(a.samples.size(), b.samples.size());
    EXPECT_NE(a.samples, b.samples);
    EXPECT_GT(figure(r.out, "largest boost "), 3.0) << r.out;
    EXPECT_LT(figure(r.out, "largest cut "), -3.0) << r.out;
    for (float s : b.samples) ASSERT_LE(std::fabs(s), 1.0f);
}

TEST_F(RenderTest, PresetsComeFromThePlugIn) {
    const fs::path userFolder = dir_ / "presets" / "com.quorvik.snapter";
    fs::create_directories(userFolder);
    std::ofstream(userFolder / "My Punch.txt", std::ios::binary) << "kit-state 1\nattack=33\nsustain=-12\n";

    const Outcome list = render({"--list-presets"});
    ASSERT_EQ(list.status, 0) << list.err;
    std::vector<std::string> lines;
    std::istringstream in(list.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 17u) << list.out;
    EXPECT_EQ(lines.front(), "Kick         Tight Kick");
    EXPECT_EQ(lines[15], "Instrument   Piano Bloom");
    EXPECT_EQ(lines.back(), "User         My Punch");

    const fs::path out = file("out.wav");
    const Outcome user = render({"-o", out.string(), "--preset", "My Punch"});
    ASSERT_EQ(user.status, 0) << user.err;
    EXPECT_NE(user.out.find("settings  Attack 33 %, Sustain -12 %"), std::string::npos) << user.out;

    // A preset is applied first, so --set changes it; Rim Bite's Lookahead is turned off again.
    const Outcome rim = render({"-o", out.string(), "--preset", "Rim Bite", "--set", "lookahead=off"});
    ASSERT_EQ(rim.status, 0) << rim.err;
    EXPECT_NE(rim.out.find("Attack 80 %, Sustain -40 %, Speed 5 %, Clip On\n"), std::string::npos) << rim.out;
    EXPECT_NE(rim.out.find("latency   0 samples"), std::string::npos) << rim.out;
    const Outcome rimOn = render({"-o", out.string(), "--preset", "Rim Bite"});
    EXPECT_NE(rimOn.out.find("latency   240 samples"), std::string::npos) << rimOn.out;
}

TEST_F(RenderTest, TheDemoLoopRendersWithSaneFigures) {
    const fs::path dry = file("dry.wav");
    const fs::path shaped = file("shaped.wav");
    const Outcome d = render({"-o", dry.string()});
    ASSERT_EQ(d.status, 0) << d.err;
    const Outcome s = render({"-o", shaped.string(), "--set", "attack=60", "--set", "sustain=-50", "--rate", "44100"});
    ASSERT_EQ(s.status, 0) << s.err;

    EXPECT_EQ(d.out.rfind("demo loop, 48000 Hz stereo, 4.00 s -> ", 0), 0u) << d.out;
    EXPECT_NEAR(figure(d.out, "input     peak "), -6.0, 0.05) << d.out;
    EXPECT_EQ(figure(d.out, "output    peak "), figure(d.out, "input     peak ")) << d.out;
    EXPECT_NE(d.out.find("largest boost none, largest cut none"), std::string::npos) << d.out;
    const double rms = figure(d.out, "RMS ");
    EXPECT_GT(rms, -30.0);
    EXPECT_LT(rms, -10.0);

    const double boost = figure(s.out, "largest boost ");
    const double cut = figure(s.out, "largest cut ");
    EXPECT_GT(boost, 3.0) << s.out;
    EXPECT_LE(boost, 24.05) << s.out;
    EXPECT_LT(cut, -3.0) << s.out;
    EXPECT_GE(cut, -24.05) << s.out;

    const Audio a = readAudio(dry);
    EXPECT_EQ(a.info.samplerate, 48000);
    EXPECT_EQ(a.info.channels, 2);
    EXPECT_EQ(a.info.frames, 192000);
    EXPECT_EQ(readAudio(shaped).info.frames, 176400);
}

TEST_F(RenderTest, StatesGoThroughTheStateExtensionOrFailCleanly) {
    kit::test::ClapModule module(KIT_SNAPTER_MODULE);
    kit::test::TestHost host;
    kit::test::PluginInstance probe(module, host);
    const bool offered = probe.extension<void>(CLAP_EXT_STATE) != nullptr;
    const fs::path saved = file("setting.txt");
    const Outcome save = render({"-o", file("a.wav").string(), "--set", "attack=42", "--save-state", saved.string()});
    if (!offered) {
        EXPECT_EQ(save.status, 1);
        EXPECT_NE(save.err.find("offers no clap.state"), std::string::npos) << save.err;
        const Outcome load = render({"-o", file("b.wav").string(), "--state", saved.string()});
        EXPECT_EQ(load.status, 1);
        EXPECT_NE(load.err.find("offers no clap.state"), std::string::npos) << load.err;
        return;
    }
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(slurp(saved).rfind("kit-state 1", 0), 0u);
    const Outcome load = render({"-o", file("b.wav").string(), "--state", saved.string()});
    ASSERT_EQ(load.status, 0) << load.err;
    EXPECT_NE(load.out.find("settings  Attack 42 %"), std::string::npos) << load.out;
    EXPECT_EQ(readAudio(file("a.wav")).samples, readAudio(file("b.wav")).samples);
    const Outcome missing = render({"-o", file("c.wav").string(), "--state", file("nothing.txt").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("cannot open the state file"), std::string::npos) << missing.err;
}

// A copy of the renderer away from the build tree looks for the plug-in in the order the
// README gives; a file that is not a plug-in in a later place shows the order is kept.
TEST_F(RenderTest, FindsThePlugInBesideItselfThenWhereInstallsPutIt) {
    const char* home = std::getenv("HOME");
    const std::optional<std::string> savedHome = home ? std::optional<std::string>(home) : std::nullopt;
    const struct {
        const char* what;
        const char* program; // the renderer's copy, relative to the case's folder
        const char* plugin;  // where the plug-in goes; null: nowhere
        const char* decoy;   // a file that cannot be loaded, in a place looked at later
        bool named;          // --plugin names the plug-in
        int status;
    } cases[] = {
        {"beside the program", "a/snapter-render", "a/quorvik-snapter.clap", "home/.clap/quorvik-snapter.clap", false, 0},
        {"the user's folder", "bin/snapter-render", "home/.clap/quorvik-snapter.clap", "lib/clap/quorvik-snapter.clap",
         false, 0},
        {"the prefix's folder", "usr/bin/snapter-render", "usr/lib/clap/quorvik-snapter.clap", nullptr, false, 0},
        {"--plugin first", "a/snapter-render", "b/mine.clap", "a/quorvik-snapter.clap", true, 0},
        {"nowhere", "a/snapter-render", nullptr, nullptr, false, 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        if (!c.plugin && fs::exists("/usr/lib/clap/quorvik-snapter.clap")) continue; // installed on this machine
        const fs::path base = dir_ / ("case" + std::to_string(++n));
        const auto place = [&](const char* to, const fs::path& from) {
            fs::create_directories((base / to).parent_path());
            fs::copy_file(from, base / to);
        };
        place(c.program, KIT_RENDER_TOOL);
        if (c.plugin) place(c.plugin, KIT_SNAPTER_MODULE);
        if (c.decoy) {
            fs::create_directories((base / c.decoy).parent_path());
            std::ofstream(base / c.decoy) << "not a plug-in\n";
        }
        setenv("HOME", (base / "home").c_str(), 1);
        std::vector<std::string> args{"--list-presets"};
        if (c.named) args.insert(args.end(), {"--plugin", (base / c.plugin).string()});
        const Outcome r = run(base / c.program, args);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
        if (c.status == 0) EXPECT_NE(r.out.find("Rim Bite"), std::string::npos) << c.what;
        else {
            EXPECT_NE(r.err.find((base / "home/.clap/quorvik-snapter.clap").string()), std::string::npos) << r.err;
            EXPECT_NE(r.err.find("--plugin FILE"), std::string::npos) << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    }
    if (savedHome)
        setenv("HOME", savedHome->c_str(), 1);
    else
        unsetenv("HOME");
}

} // namespace
