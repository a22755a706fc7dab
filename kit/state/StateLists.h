#pragma once
#include <string>
#include <vector>

namespace kit {

// Entries of a state text besides the parameters, in the order they were read or will be written.
struct NumberEntry {
    std::string key;
    double value = 0.0;
};
using NumberList = std::vector<NumberEntry>;

struct NamedText {
    std::string name; // without the "text." prefix of the state text
    std::string value;
};
using TextList = std::vector<NamedText>;

} // namespace kit
