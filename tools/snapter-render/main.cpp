// snapter-render: renders an audio file, or a built-in demo loop, through the Snapter
// plug-in file, loaded through the CLAP ABI the way a host loads it.
//
// Exit status: 0 rendered; 1 a file or the plug-in failed; 2 the command line asked for
// something that cannot be done (unknown option or key, unreadable value).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tools/snapter-render/AudioFile.h"
#include "tools/snapter-render/DemoLoop.h"
#include "tools/snapter-render/PluginLocation.h"
#include "tools/snapter-render/PluginSession.h"
#include "tools/snapter-render/RenderOptions.h"

namespace {

using namespace ozr::render;

constexpr int kFailed = 1;
constexpr int kUsageError = 2;
// Gains closer to unity than 0.05 dB count as none.
constexpr double kAudible = 1.005773;

// Returns the status it was given, so a caller can report and leave in one statement.
int fail(int status, const std::string& message) {
    std::fprintf(stderr, "snapter-render: %s\n", message.c_str());
    return status;
}

// Asks the system for the program's real path, and falls back on argv0 when that fails. The result
// keeps its trailing slash, so "/usr/bin/x" gives "/usr/bin/" and a program in the root folder
// gives "/"; a bare name gives ".".
std::string programFolder(const char* argv0) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    // readlink adds no terminating null, so the string is built from the returned length.
    std::string path = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(argv0);
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// The plug-in file --plugin names, or the first one found where builds and installs put it.
std::optional<std::string> pluginFile(const RenderOptions& o, const char* argv0, std::string& error) {
    // A named file is not checked here; a wrong name shows up when PluginSession tries to load it.
    if (o.plugin) return o.plugin;
    const auto places = pluginPlaces(programFolder(argv0), std::getenv("HOME"));
    if (auto found = findPlugin(places)) return found;
    error = "cannot find the plug-in file; looked for";
    for (std::size_t i = 0; i < places.size(); ++i) error += (i ? ", " : " ") + places[i];
    error += "; name it with --plugin FILE";
    return std::nullopt;
}

std::string defaultOutput(const std::optional<std::string>& input) {
    if (!input) return "snapter-demo.wav";
    const std::size_t dot = input->find_last_of('.');
    const std::size_t slash = input->find_last_of('/');
    // A dot before the last slash belongs to a folder, not to an extension: "my.dir/loop" becomes
    // "my.dir/loop-snapter", while "a/loop.wav" becomes "a/loop-snapter.wav".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return *input + "-snapter";
    return input->substr(0, dot) + "-snapter" + input->substr(dot);
}

// Compares device and inode, so links and different spellings of one path count as equal. An
// output that does not exist yet fails stat and so never matches.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa{}, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// Peak and RMS over every sample of the file's channels.
struct Level {
    float peak = 0.0f;
    // Summed in double because a float total would soon swallow the small squares of a long file.
    double sumSquares = 0.0;
    std::uint64_t samples = 0;
    void add(float v) {
        peak = std::max(peak, std::fabs(v));
        sumSquares += static_cast<double>(v) * v;
        ++samples;
    }
    double rms() const { return samples ? std::sqrt(sumSquares / static_cast<double>(samples)) : 0.0; }
};

// The gain the output carries against the input it came from, sample by sample, where the
// input is above -60 dBFS. It includes what Clip and Mix do. (With Delta on the output is no
// longer the input made louder or softer, so the summary leaves it out.)
struct GainRange {
    double largest = 0.0;
    // Starts at infinity so that the first ratio replaces it; it means nothing until measured is
    // true.
    double smallest = std::numeric_limits<double>::infinity();
    bool measured = false;
    void add(float in, float out) {
        const double a = std::fabs(static_cast<double>(in));
        // 0.001 is -60 dBFS. Below that the division would turn tiny residues into huge ratios.
        // Above it, an input of 0.5 and an output of 0.6 give 1.2.
        if (a < 0.001) return;
        const double ratio = std::fabs(static_cast<double>(out)) / a;
        largest = std::max(largest, ratio);
        smallest = std::min(smallest, ratio);
        measured = true;
    }
};

std::string decibels(double linear, const char* unit) {
    // Written as a negation so that NaN ends up here along with zero and negative values.
    if (!(linear > 0.0)) return std::string("-inf ") + unit;
    char text[32];
    const double db = 20.0 * std::log10(linear);
    // Values that would round to zero are set to 0.0, which prints "+0.0" and never "-0.0". A
    // linear 0.5 prints "-6.0".
    std::snprintf(text, sizeof text, "%+.1f %s", std::fabs(db) < 0.05 ? 0.0 : db, unit);
    return text;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : ", ") + s;
    return out;
}

// Rewrites one percentage line in place, and only when standard output is a terminal and the audio
// lasts longer than 30 seconds, so redirected output stays free of it.
class Progress {
public:
    Progress(std::uint64_t total, double sampleRate)
        : total_(total), shown_(isatty(STDOUT_FILENO) && static_cast<double>(total) > 30.0 * sampleRate) {}
    void update(std::uint64_t done) {
        if (!shown_) return;
        // done runs past the total by the latency frames, so it is capped to keep the figure at
        // 100; the divisor is at least 1 for an empty input.
        const int percent = static_cast<int>(100 * std::min(done, total_) / std::max<std::uint64_t>(total_, 1));
        if (percent == last_) return;
        last_ = percent;
        std::printf("\rrendering %3d%%", percent);
        std::fflush(stdout);
    }
    void finish() {
        // Blanks out the progress text and returns to the line's start, where the summary then
        // prints.
        if (shown_ && last_ >= 0) std::printf("\r               \r");
    }

private:
    std::uint64_t total_;
    bool shown_;
    // The last percentage printed; -1 means nothing has been shown, so finish has nothing to
    // erase.
    int last_ = -1;
};

// --list-presets: the merged list, one "category  name" line per preset, in the browser's order.
int listPresets(const std::string& pluginPath) {
    PluginSession session(pluginPath);
    if (!session.ready()) return fail(kFailed, "cannot load the plug-in '" + pluginPath + "': " + session.error());
    if (!session.offersPresets()) return fail(kFailed, "this plug-in offers no presets to snapter-render");
    std::vector<PluginSession::Preset> presets;
    const bool whole = session.listPresets(presets);
    for (const auto& p : presets) std::printf("%-12s %s\n", p.category.c_str(), p.name.c_str());
    // Reported after the printing, so a partial list still reaches the user along with a failing
    // status.
    if (!whole) return fail(kFailed, "the user preset folder could not be read; only the presets above are listed");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto parsed = parseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!parsed) return fail(kUsageError, error);
    const RenderOptions& o = *parsed;
    if (o.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (o.listPresets) {
        const auto plugin = pluginFile(o, argv[0], error);
        return plugin ? listPresets(*plugin) : fail(kFailed, error);
    }

    // The input: a file, or the demo loop.
    AudioReader reader;
    DemoLoop demo;
    if (o.input) {
        if (!reader.open(*o.input, error)) return fail(kFailed, error);
    } else {
        demo = synthesiseDemoLoop(o.rate.value_or(48000.0));
    }
    const double sampleRate = o.input ? reader.sampleRate() : demo.sampleRate;
    const int channels = o.input ? reader.channels() : 2;
    const int format = o.input ? reader.format() : (SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const std::uint64_t inputFrames = o.input ? reader.frames() : demo.left.size();

    const std::string output = o.output.value_or(defaultOutput(o.input));
    const int named = familyOfName(output);
    // A result of 0 skips the check, so such a name is accepted and gets the input's format.
    if (named != 0 && named != fileFamily(format))
        return fail(kUsageError, "'" + output + "' names a " + familyName(named) + " file, but the result is written as " +
                                     familyName(fileFamily(format)) + ", the input's format");
    // Must come before the writer opens the output, while the input is still being read from.
    if (o.input && sameFile(*o.input, output)) return fail(kUsageError, "the output would overwrite the input '" + output + "'");

    // The plug-in and its setting.
    const auto plugin = pluginFile(o, argv[0], error);
    if (!plugin) return fail(kFailed, error);
    const std::string& pluginPath = *plugin;
    PluginSession session(pluginPath);
    if (!session.ready()) return fail(kFailed, "cannot load the plug-in '" + pluginPath + "': " + session.error());
    if (o.preset && !session.offersPresets())
        return fail(kFailed, "this plug-in offers no presets to snapter-render, so --preset cannot be used");
    if ((o.stateIn || o.stateOut) && !session.offersState())
        return fail(kFailed, "this plug-in cannot load or save states yet (it offers no clap.state), so --state and "
                             "--save-state cannot be used");
    // The order is state, preset, then single settings, so each step can override the one before
    // it.
    if (o.stateIn) {
        std::FILE* f = std::fopen(o.stateIn->c_str(), "rb");
        if (!f) return fail(kFailed, "cannot open the state file '" + *o.stateIn + "': " + std::strerror(errno));
        const bool loaded = session.loadState(f);
        std::fclose(f);
        if (!loaded) return fail(kFailed, "the plug-in did not accept the state in '" + *o.stateIn + "'");
    }
    if (o.preset && !session.applyPreset(*o.preset))
        return fail(kUsageError, "there is no preset named '" + *o.preset + "' (see --list-presets)");
    // Applied in command-line order, so for a repeated key the last value stands.
    for (const auto& [key, value] : o.settings) {
        switch (session.set(key, value)) {
        case PluginSession::SetResult::Stored:
            break;
        case PluginSession::SetResult::UnknownKey:
            // A plug-in that offers no keys also answers UnknownKey. That is the plug-in's limit,
            // hence status 1; a mistyped key gives status 2.
            if (!session.offersKeys()) return fail(kFailed, "this plug-in does not name its parameters, so --set cannot be used");
            return fail(kUsageError, "unknown parameter '" + key + "' (known: " + joined(session.keys()) + ")");
        case PluginSession::SetResult::BadValue:
            return fail(kUsageError, "cannot read '" + value + "' as a value for " + key);
        }
    }
    // Saved after all settings are in and before activation, so the file holds the starting
    // setting of the render.
    if (o.stateOut) {
        std::FILE* f = std::fopen(o.stateOut->c_str(), "wb");
        if (!f) return fail(kFailed, "cannot write the state file '" + *o.stateOut + "': " + std::strerror(errno));
        const bool saved = session.saveState(f);
        // Buffered bytes may only reach the disk at fclose, so its result counts as part of the
        // save.
        const bool closed = std::fclose(f) == 0;
        if (!saved || !closed) return fail(kFailed, "could not save the state to '" + *o.stateOut + "'");
    }

    if (!session.activate(sampleRate, o.block))
        return fail(kFailed, "the plug-in did not start at " + std::to_string(static_cast<long>(sampleRate)) + " Hz");
    // Has to follow activate, as the session reports 0 before it.
    const std::uint32_t latency = session.latency();

    // Opened only once the plug-in has started, so the failures above leave an existing output
    // file untouched.
    AudioWriter writer;
    if (!writer.open(output, static_cast<int>(sampleRate), channels, format, error)) return fail(kFailed, error);

    // Output frame j of a block belongs to the input frame `latency` frames earlier; the
    // first `latency` output frames are dropped and the input is followed by as many zeros,
    // so the result lines up with the input and has its length.
    const std::uint32_t n = o.block;
    std::vector<float> inL(n), inR(n), outL(n), outR(n);
    // The first `latency` entries hold earlier input and the current block follows them, so
    // alignedL[j] is the input that outL[j] came from. The zeros stand for the time before the
    // file began.
    std::vector<float> alignedL(latency + n, 0.0f), alignedR(latency + n, 0.0f);
    Level inLevel, outLevel;
    GainRange gain;
    Progress progress(inputFrames, sampleRate);
    std::uint64_t readCount = 0;
    std::uint64_t processed = 0;
    bool ended = false;
    while (true) {
        std::size_t got = 0;
        if (!ended) {
            if (o.input) {
                got = reader.read(inL.data(), inR.data(), n);
            } else {
                got = static_cast<std::size_t>(std::min<std::uint64_t>(n, inputFrames - readCount));
                std::copy_n(demo.left.begin() + static_cast<std::ptrdiff_t>(readCount), got, inL.begin());
                std::copy_n(demo.right.begin() + static_cast<std::ptrdiff_t>(readCount), got, inR.begin());
            }
            readCount += got;
            // A short read marks the end. An input that is an exact multiple of n needs one more
            // round with got at 0 to find out.
            ended = got < n;
            for (std::size_t i = 0; i < got; ++i) {
                inLevel.add(inL[i]);
                if (channels == 2) inLevel.add(inR[i]);
            }
        }
        // Once the input has ended, this is the total to process. With 1000 frames, n = 512 and
        // latency 100 it is 1100: the rounds process 512, 512 and 76 frames and write 412, 512 and
        // 76, which is 1000 again.
        const std::uint64_t target = readCount + latency;
        if (ended && processed >= target) break;
        const auto frames = static_cast<std::uint32_t>(ended ? std::min<std::uint64_t>(n, target - processed) : n);
        // Zeros follow the input's last frame within the block. frames is never below got, because
        // the frames still due include the ones just read.
        std::fill(inL.begin() + static_cast<std::ptrdiff_t>(got), inL.begin() + frames, 0.0f);
        std::fill(inR.begin() + static_cast<std::ptrdiff_t>(got), inR.begin() + frames, 0.0f);
        std::copy_n(inL.begin(), frames, alignedL.begin() + latency);
        std::copy_n(inR.begin(), frames, alignedR.begin() + latency);

        session.process(inL.data(), inR.data(), outL.data(), outR.data(), frames);

        // The latency may span several blocks: 1200 frames with n = 512 skip 512, 512 and then
        // 176. Nothing is written while skip equals frames.
        const std::uint32_t skip = processed < latency ? static_cast<std::uint32_t>(std::min<std::uint64_t>(frames, latency - processed)) : 0;
        for (std::uint32_t j = skip; j < frames; ++j) {
            outLevel.add(outL[j]);
            gain.add(alignedL[j], outL[j]);
            // For mono the second channel stays out of the figures, so its samples are not counted
            // twice.
            if (channels == 2) {
                outLevel.add(outR[j]);
                gain.add(alignedR[j], outR[j]);
            }
        }
        if (!writer.write(outL.data() + skip, outR.data() + skip, frames - skip))
            return fail(kFailed, "could not write all of '" + output + "'");
        // Keeps the newest `latency` input frames as history for the next block. The step is
        // frames, not n, since the last blocks can be shorter. The ranges may overlap, which a
        // forward copy handles because the destination lies before the source.
        std::copy(alignedL.begin() + frames, alignedL.begin() + frames + latency, alignedL.begin());
        std::copy(alignedR.begin() + frames, alignedR.begin() + frames + latency, alignedR.begin());
        processed += frames;
        progress.update(processed);
    }
    progress.finish();
    // Checked separately because a write can still fail while the file is being completed.
    if (!writer.close()) return fail(kFailed, "could not finish writing '" + output + "'");

    // Asked of the plug-in itself, so it covers what came from a state or preset as well as --set.
    const std::vector<std::string> settings = session.changedSettings();
    std::printf("%s, %d Hz %s, %.2f s -> %s\n", o.input ? o.input->c_str() : "demo loop", static_cast<int>(sampleRate),
                channels == 1 ? "mono" : "stereo", static_cast<double>(readCount) / sampleRate, output.c_str());
    std::printf("  settings  %s\n", settings.empty() ? "all at their defaults" : joined(settings).c_str());
    std::printf("  input     peak %s   RMS %s\n", decibels(inLevel.peak, "dBFS").c_str(), decibels(inLevel.rms(), "dBFS").c_str());
    std::printf("  output    peak %s   RMS %s%s\n", decibels(outLevel.peak, "dBFS").c_str(),
                decibels(outLevel.rms(), "dBFS").c_str(),
                writer.clipsAtFullScale() && outLevel.peak > 1.0f ? "   (clipped at 0 dBFS in the file)" : "");
    // A plug-in without a "delta" key yields no value, which counts as off. For the gains below, a
    // largest ratio of 1.004 is about 0.03 dB and prints "none"; cuts are held against the
    // reciprocal of the same threshold.
    if (session.value("delta").value_or(0.0) > 0.5)
        std::printf("  gain      not measured: with Delta on the output is only the change\n");
    else if (gain.measured)
        std::printf("  gain      largest boost %s, largest cut %s\n",
                    gain.largest > kAudible ? decibels(gain.largest, "dB").c_str() : "none",
                    gain.smallest < 1.0 / kAudible ? decibels(gain.smallest, "dB").c_str() : "none");
    else
        std::printf("  gain      not measured: the input stays below -60 dBFS\n");
    // Frames become milliseconds through the sample rate: 480 at 48000 Hz is 10.0 ms.
    std::printf("  latency   %u samples (%.1f ms), trimmed from the start\n", latency, 1000.0 * latency / sampleRate);
    return 0;
}
