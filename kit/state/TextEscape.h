#pragma once
#include <string>
#include <string_view>

namespace kit {

// Makes a text fit on one line of a state text: a backslash becomes two, a line feed becomes
// a backslash and "n", a carriage return is dropped.
std::string escapeText(std::string_view text);
// The reverse: a backslash and "n" give a line feed, a backslash and any other character give
// that character, a final lone backslash stays.
std::string unescapeText(std::string_view text);

} // namespace kit
