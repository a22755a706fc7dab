#pragma once
#include "tests/host/TestHost.h"

namespace kit::test {

// The built Snapter module, loaded once per test binary.
inline ClapModule& snapterModule() {
    static ClapModule m(KIT_SNAPTER_MODULE);
    return m;
}

} // namespace kit::test
