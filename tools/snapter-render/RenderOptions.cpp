/*
 * Turns the command-line words into a RenderOptions in one pass from left to right, and holds the
 * help text. Each word is either an option, the value an option takes from the next word, or the
 * single input file. The first mistake ends the pass with a message in error and no result; rules
 * that concern two options together are checked after the loop.
 */
#include "tools/snapter-render/RenderOptions.h"

#include <charconv>

namespace ozr::render {
namespace {

// Accepts text only if the whole of it is a number that fits T. "512x" fails because parsing stops
// before the end; "", "+5" and an overflowing value fail through the error code, as does "-1" for
// an unsigned T.
template <class T>
bool readNumber(const std::string& text, T& out) {
    const char* end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, out);
    return r.ec == std::errc() && r.ptr == end;
}

} // namespace

// The limits and defaults quoted here are plain text. They repeat the checks in parseOptions, the
// default of RenderOptions::block and the demo rate in main, so a change there needs one here too.
const char kUsage[] =
    "usage: snapter-render [INPUT] [-o OUTPUT] [options]\n"
    "\n"
    "Renders an audio file (WAV, FLAC or AIFF, mono or stereo) through Snapter and writes the\n"
    "result in the same format. Without INPUT it renders a built-in demo drum loop.\n"
    "\n"
    "  -o, --output FILE     where to write (default: INPUT-snapter.EXT, or snapter-demo.wav)\n"
    "  --set KEY=VALUE       set a parameter by its key, e.g. --set attack=60 --set clip=on\n"
    "                        (keys: attack sustain speed clip mix delta lookahead)\n"
    "  --preset NAME         start from a factory or user preset (applied before --set)\n"
    "  --list-presets        list the presets with their categories and stop\n"
    "  --state FILE          start from a saved state text\n"
    "  --save-state FILE     save the state the file was rendered with\n"
    "  --block N             frames per processing block, 1 to 65536 (default 512)\n"
    "  --rate HZ             sample rate of the demo loop (default 48000)\n"
    "  --plugin FILE         the plug-in file to load (default: quorvik-snapter.clap beside this\n"
    "                        program, else in ~/.clap, PREFIX/lib/clap or /usr/lib/clap)\n"
    "  -h, --help            show this text\n";

std::optional<RenderOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
    RenderOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Fetches the word after the current option and moves i onto it, so the loop's own
        // increment then steps past it. The word is taken whatever it looks like: "-o --set" names
        // an output file "--set". The reference a still denotes the option, so the message can
        // quote it.
        const auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) {
                error = a + " needs " + what;
                return nullptr;
            }
            return &args[++i];
        };
        // An option whose value is kept as written.
        const auto text = [&](std::optional<std::string>& field, const char* what) {
            const std::string* v = value(what);
            if (v) field = *v;
            return v != nullptr;
        };
        if (a == "-h" || a == "--help") {
            // Parsing goes on after this, so a mistake later on the line still wins over the help
            // text.
            o.help = true;
        } else if (a == "-o" || a == "--output") {
            if (!text(o.output, "a file name")) return std::nullopt;
        } else if (a == "--set") {
            const std::string* v = value("KEY=VALUE");
            if (!v) return std::nullopt;
            // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c". An empty key is
            // refused here; an empty value passes and is turned down later by PluginSession::set.
            const std::size_t eq = v->find('=');
            if (eq == std::string::npos || eq == 0) {
                error = "--set needs KEY=VALUE, not '" + *v + "'";
                return std::nullopt;
            }
            o.settings.emplace_back(v->substr(0, eq), v->substr(eq + 1));
        } else if (a == "--list-presets") {
            o.listPresets = true;
        } else if (a == "--preset") {
            if (!text(o.preset, "a preset name")) return std::nullopt;
        } else if (a == "--state") {
            if (!text(o.stateIn, "a file name")) return std::nullopt;
        } else if (a == "--save-state") {
            if (!text(o.stateOut, "a file name")) return std::nullopt;
        } else if (a == "--plugin") {
            if (!text(o.plugin, "a file name")) return std::nullopt;
        } else if (a == "--block") {
            const std::string* v = value("a number of frames");
            if (!v) return std::nullopt;
            // Parsing writes straight into o.block, which does no harm on a bad value because o is
            // then discarded.
            if (!readNumber(*v, o.block) || o.block < 1 || o.block > 65536) {
                error = "--block needs a whole number from 1 to 65536, not '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--rate") {
            const std::string* v = value("a sample rate");
            if (!v) return std::nullopt;
            std::uint32_t hz = 0;
            // Read as an integer, so "44100.5" is refused even though the field is a double.
            if (!readNumber(*v, hz) || hz < 8000 || hz > 384000) {
                error = "--rate needs a sample rate in Hz from 8000 to 384000, not '" + *v + "'";
                return std::nullopt;
            }
            // A lone "-" is too short to count as an option and is taken as the input name.
            o.rate = hz;
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option " + a + " (see --help)";
            return std::nullopt;
        } else if (o.input) {
            error = "only one input file, please ('" + *o.input + "' and '" + a + "')";
            return std::nullopt;
        } else {
            o.input = a;
        }
    }
    // Checked after the loop so that the order of --rate and the file name does not matter.
    if (o.rate && o.input) {
        error = "--rate is only for the demo loop; a file keeps its own sample rate";
        return std::nullopt;
    }
    return o;
}

} // namespace ozr::render
