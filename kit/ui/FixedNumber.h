#pragma once
#include <string>

namespace kit::ui {

// A number with a fixed count of decimals, as printf's "%.Nf" gives it in the C locale:
// the point is "." whatever locale the host has set. For texts the editor writes out
// (SVG files, the statistics line), which must read the same on every machine.
std::string fixedNumber(double v, int decimals);

} // namespace kit::ui
