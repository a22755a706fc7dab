#pragma once
#include <cstdlib>
#include <string>

namespace kit::test {

// The plug-in file a test loads: the one the build made, unless the environment variable names
// another, so that the same test programs check installed copies (the Windows installer's tests).
inline std::string moduleUnderTest(const char* variable, const char* built) {
    const char* named = std::getenv(variable);
    return named && *named ? named : built;
}

} // namespace kit::test
