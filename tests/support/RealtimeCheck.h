#pragma once
// Real-time rules, checked rather than assumed. While a RealtimeScope is alive on a
// thread, every allocation and every mutex lock made on that thread is counted (the hooks
// live in this test binary and also catch calls made inside a loaded plug-in module).
// runWithoutSyscalls runs a function in a forked child under a seccomp filter that traps
// every system call, and reports the ones it made.
#include <cstdint>
#include <functional>
#include <vector>

namespace kit::test {

struct RealtimeCounts {
    std::uint64_t allocations = 0;
    std::uint64_t locks = 0;
};

class RealtimeScope {
public:
    RealtimeScope();
    ~RealtimeScope();
    RealtimeScope(const RealtimeScope&) = delete;
    RealtimeScope& operator=(const RealtimeScope&) = delete;
    RealtimeCounts counts() const;
};

// True when malloc itself is hooked (not under AddressSanitizer, which owns malloc);
// operator new is counted in every build.
bool mallocHooked();
// True in sanitizer builds, whose runtimes make system calls of their own.
bool sanitizerRuntime();

struct SyscallReport {
    bool ran = false;             // the child finished the function
    std::vector<long> syscalls;   // numbers of the system calls it attempted
};

SyscallReport runWithoutSyscalls(const std::function<void()>& fn);

} // namespace kit::test
