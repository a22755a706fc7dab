#include "kit/ui/FixedNumber.h"

#include <charconv>

namespace kit::ui {

std::string fixedNumber(double v, int decimals) {
    // Room for the largest double written out in full with a few decimals.
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, decimals);
    if (r.ec != std::errc()) return std::string();
    return std::string(buffer, r.ptr);
}

} // namespace kit::ui
