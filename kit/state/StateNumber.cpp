#include "kit/state/StateNumber.h"

#include <charconv>

namespace kit {

// to_chars and from_chars never consult the locale; with general format and precision 17
// to_chars is defined to give what printf's "%.17g" gives in the C locale.
std::string formatStateNumber(double v) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 17);
    return std::string(buffer, r.ptr);
}

std::optional<double> parseStateNumber(std::string_view text) {
    double v = 0.0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
    if (r.ec != std::errc()) return std::nullopt;
    return v;
}

} // namespace kit
