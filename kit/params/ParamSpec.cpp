/*
 * Converts parameter values between their plain form, a 0 to 1 position and display text, as the
 * spec's kind and range direct. The conversions pass values through clampValue, so out-of-range or
 * NaN input still ends inside the range. parseValue undoes what formatValue writes, up to the
 * rounding of the text, and also takes looser typing.
 */
#include "kit/params/ParamSpec.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kit {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Drops blanks and lowers ASCII letters only, so " 1.5 kHz" becomes "1.5khz" whatever the locale.
std::string squeezeLower(std::string_view text) {
    std::string key;
    key.reserve(text.size());
    for (char c : text)
        if (!isBlank(c)) key.push_back(lower(c));
    return key;
}

// Formats like printf("%.*f") in the C locale, whatever the process locale is.
std::string fixed(double v, int decimals, bool forceSign = false) {
    char buf[64];
    char* p = buf;
    // The signbit test keeps negative zero from being written as "+-0.0".
    if (forceSign && !(v < 0.0) && !std::signbit(v)) *p++ = '+';
    auto r = std::to_chars(p, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
}

struct Number {
    double value;
    std::size_t length;
};

// C-locale floating-point syntax at the start of the text, with an optional leading "+".
std::optional<Number> readNumber(std::string_view s) {
    // from_chars does not accept a leading plus, so it is stepped over here. Without the next
    // check "+-5" would then read as -5.
    std::size_t skip = (!s.empty() && s[0] == '+') ? 1 : 0;
    if (skip && s.size() > 1 && s[1] == '-') return std::nullopt;
    double v = 0.0;
    auto r = std::from_chars(s.data() + skip, s.data() + s.size(), v, std::chars_format::general);
    if (r.ec != std::errc()) return std::nullopt;
    if (std::isnan(v)) return std::nullopt;
    // The length counts from the start of s, a skipped plus included, so the caller can cut the
    // suffix off directly.
    return Number{v, static_cast<std::size_t>(r.ptr - s.data())};
}

} // namespace

bool isStepped(const ParamSpec& spec) {
    return spec.kind == ParamKind::Switch || spec.kind == ParamKind::Choice;
}

double clampValue(const ParamSpec& spec, double v) {
    // NaN has to be replaced first, as min and max comparisons with it are always false.
    if (std::isnan(v)) v = spec.min;
    v = std::min(std::max(v, spec.min), spec.max);
    return isStepped(spec) ? std::round(v) : v;
}

double toNormalised(const ParamSpec& spec, double v) {
    v = clampValue(spec, v);
    // An empty range would divide by zero in either formula below.
    if (spec.max == spec.min) return 0.0;
    // Equal ratios take equal distances: with a range of 20 to 20000, 200 gives log(10) /
    // log(1000), a third of the way. The logarithmic form needs a min above zero.
    if (spec.logarithmic) return std::log(v / spec.min) / std::log(spec.max / spec.min);
    return (v - spec.min) / (spec.max - spec.min);
}

double fromNormalised(const ParamSpec& spec, double n) {
    if (std::isnan(n)) n = 0.0;
    n = std::min(std::max(n, 0.0), 1.0);
    double v = spec.logarithmic ? spec.min * std::pow(spec.max / spec.min, n)
                                : spec.min + (spec.max - spec.min) * n;
    // Brings stepped kinds to a whole step and catches rounding in pow that lands just past an
    // end.
    return clampValue(spec, v);
}

bool sameRange(const ParamSpec& a, const ParamSpec& b) {
    return a.min == b.min && a.max == b.max && a.logarithmic == b.logarithmic;
}

std::string formatValue(const ParamSpec& spec, double v) {
    v = clampValue(spec, v);
    switch (spec.kind) {
    case ParamKind::Decibels:
        if (spec.minusInfinityAtMin && v <= spec.min) return "-inf dB";
        // Such values would round to zero but still carry a sign, as "+0.0" or "-0.0".
        if (std::fabs(v) < 0.05) return "0.0 dB";
        return fixed(v, 1, true) + " dB";
    case ParamKind::Percent:
        return fixed(v, 0) + " %";
    case ParamKind::Frequency:
        // The unit is chosen on the rounded value: 999.6 becomes "1.00 kHz", not "1000 Hz".
        if (std::round(v) < 1000.0) return fixed(v, 0) + " Hz";
        return fixed(v / 1000.0, 2) + " kHz";
    case ParamKind::Time:
        if (std::round(v) < 1000.0) return fixed(v, 0) + " ms";
        return fixed(v / 1000.0, 2) + " s";
    case ParamKind::Pan:
        if (std::fabs(v) < 0.5) return "C";
        return (v < 0.0 ? "L" : "R") + fixed(std::fabs(v), 0);
    case ParamKind::Switch:
        return v > 0.5 ? "On" : "Off";
    case ParamKind::Choice:
        // A value without a label is shown as its number, which parseValue reads back.
        if (v >= 0.0 && static_cast<std::uint64_t>(v) < spec.labelCount)
            return std::string(spec.labels[static_cast<std::uint64_t>(v)]);
        return fixed(v, 0);
    case ParamKind::Plain:
        break;
    }
    return fixed(v, 2);
}

std::optional<double> parseValue(const ParamSpec& spec, std::string_view text) {
    const std::string key = squeezeLower(text);
    if (key.empty()) return std::nullopt;

    if (spec.kind == ParamKind::Switch) {
        if (key == "on" || key == "1") return 1.0;
        if (key == "off" || key == "0") return 0.0;
        return std::nullopt;
    }
    if (spec.kind == ParamKind::Choice) {
        // Labels are compared in the same squeezed form as the text. When none matches, the text
        // is tried as a number below.
        for (std::uint64_t i = 0; i < spec.labelCount; ++i)
            if (squeezeLower(spec.labels[i]) == key) return static_cast<double>(i);
    }
    if (spec.kind == ParamKind::Decibels && key.size() > 3 && key.starts_with("-inf")) return spec.min;
    if (spec.kind == ParamKind::Pan) {
        if (key == "c") return 0.0;
        // The letter gives the side, so "L30" is -30 and "R30" is 30. Text without a letter is
        // read below as a signed number.
        if (key[0] == 'l' || key[0] == 'r') {
            auto n = readNumber(std::string_view(key).substr(1));
            if (!n) return std::nullopt;
            return clampValue(spec, key[0] == 'l' ? -n->value : n->value);
        }
    }

    auto n = readNumber(key);
    if (!n) return std::nullopt;
    double v = n->value;
    const std::string_view suffix = std::string_view(key).substr(n->length);
    if (!suffix.empty()) {
        // Only the suffix's first letter counts: "1.5khz" gives 1500 and, for a time, "2s" gives
        // 2000, while "250ms" stays 250. Other suffixes are ignored.
        if (spec.kind == ParamKind::Frequency && suffix[0] == 'k') v *= 1000.0;
        if (spec.kind == ParamKind::Time && suffix[0] == 's') v *= 1000.0;
    }
    return clampValue(spec, v);
}

} // namespace kit
