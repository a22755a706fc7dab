#pragma once
#include "kit/clapapi/ClapApi.h"

namespace kit::clap {

// The record's callbacks as kit::Plugin answers them, each forwarding to the object behind
// the record's plugin data (desc and plugin_data are left null). The builds that check a
// host's calls put their checked callbacks in front of these.
const clap_plugin& plainRecord();

} // namespace kit::clap
