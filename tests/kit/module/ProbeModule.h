#pragma once
#include "tests/host/TestHost.h"
#include "tests/probe/ProbeApi.h"

namespace kit::test {

// The probe module, loaded once per test binary.
inline ClapModule& probeModule() {
    static ClapModule m(KIT_PROBE_MODULE);
    return m;
}

inline const ProbeExtension* probeOf(const PluginInstance& p) {
    return p.extension<ProbeExtension>(kProbeExtension);
}

} // namespace kit::test
