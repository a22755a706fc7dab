#pragma once
#include <atomic>

#include "kit/clapapi/ClapApi.h"

namespace kit {

// How far the host has taken a plug-in through its life, as the record's callbacks saw the
// calls: kept by the CLAP binding in the builds that check a host's calls. Every field is
// atomic, since a misbehaving host may call from any thread.
struct HostCallState {
    std::atomic<bool> initialized{false};
    std::atomic<bool> active{false};
    std::atomic<bool> processing{false};
    // The host's thread check, looked up at init; null while the host offers none.
    std::atomic<const clap_host_thread_check*> threadCheck{nullptr};
};

} // namespace kit
