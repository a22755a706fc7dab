#pragma once
#include "kit/clapapi/ClapApi.h"

// The checking layer at the plug-in boundary, in the builds with KIT_CHECK_HOST: a record
// and extension tables whose every function checks the host's call against CLAP's thread
// and lifecycle rules, reports a misuse (kit/clap/HostMisuse.h), then forwards to the plain
// function, so that the host gets the answer the plain build gives.
namespace kit::clap {

const clap_plugin& checkedRecord();
// The checked twin of the extension table `plain` the plain lookup answered for this id;
// null for null.
const void* checkedExtension(const char* id, const void* plain);

} // namespace kit::clap
