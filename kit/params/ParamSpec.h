#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

enum class ParamKind : std::int32_t {
    Plain = 0,
    Decibels = 1,
    Percent = 2,
    Frequency = 3,
    Time = 4, // plain values are milliseconds
    Pan = 5,
    Switch = 6,
    Choice = 7,
};

// Constant description of one parameter. Any thread may read it.
struct ParamSpec {
    std::uint32_t id = 0;
    std::string_view key{};
    std::string_view name{};
    ParamKind kind = ParamKind::Plain;
    double min = 0.0;
    double max = 1.0;
    double defaultValue = 0.0;
    const std::string_view* labels = nullptr;
    std::uint64_t labelCount = 0;
    bool logarithmic = false;
    bool minusInfinityAtMin = false;
    std::string_view help{};
    bool hidden = false;
};

bool isStepped(const ParamSpec& spec);

// Limits to [min, max] and rounds stepped kinds half away from zero. NaN gives min.
double clampValue(const ParamSpec& spec, double v);
double toNormalised(const ParamSpec& spec, double v);
double fromNormalised(const ParamSpec& spec, double n);

// Display text of a value, always with "." as the decimal point.
std::string formatValue(const ParamSpec& spec, double v);
// Reads a typed text back; empty when it does not parse. The result is clamped.
std::optional<double> parseValue(const ParamSpec& spec, std::string_view text);

// Whether two specs share the range that values are stored in.
bool sameRange(const ParamSpec& a, const ParamSpec& b);

} // namespace kit
