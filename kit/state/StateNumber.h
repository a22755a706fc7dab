#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Numbers of a state text: "%.17g" with "." as the decimal point, whatever the locale.
std::string formatStateNumber(double v);

// Reads a number from the start of text: an optional "-", then a decimal number with optional
// fraction and exponent, or inf, infinity, nan or nan(...) in any letter case. No leading blanks
// and no "+"; reading stops at the first character that cannot continue the number. Empty when
// nothing could be read or the value lies outside the range of a double.
std::optional<double> parseStateNumber(std::string_view text);

} // namespace kit
