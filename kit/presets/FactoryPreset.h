#pragma once
#include <string>

namespace kit {

// A preset compiled into a product; read-only for the framework.
struct FactoryPreset {
    std::string name;
    std::string category;
    std::string text; // a state text
};

} // namespace kit
