#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ozr::render {

struct RenderOptions {
    std::optional<std::string> input;      // none: the built-in demo loop
    std::optional<std::string> output;     // none: a name derived from the input
    std::vector<std::pair<std::string, std::string>> settings; // --set key=value, in order
    std::optional<std::string> preset;
    std::optional<std::string> stateIn;
    std::optional<std::string> stateOut;
    std::optional<std::string> plugin;     // none: found as PluginLocation.h says
    std::uint32_t block = 512;
    std::optional<double> rate;            // demo loop only
    bool listPresets = false;
    bool help = false;
};

// Reads the command line; on a mistake, returns nothing and sets `error` to a one-line message.
std::optional<RenderOptions> parseOptions(const std::vector<std::string>& args, std::string& error);

extern const char kUsage[];

} // namespace ozr::render
