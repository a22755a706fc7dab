#pragma once
#include "tests/host/TestHost.h"
#include "tests/support/ModuleUnderTest.h"

namespace kit::test {

// The built Snapter module, loaded once per test binary.
inline ClapModule& snapterModule() {
    static ClapModule m(moduleUnderTest("KIT_SNAPTER_MODULE", KIT_SNAPTER_MODULE));
    return m;
}

} // namespace kit::test
