#include "tests/support/RealtimeCheck.h"

#include <dlfcn.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KIT_MALLOC_HOOKED 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIT_MALLOC_HOOKED 0
#endif
#endif
#ifndef KIT_MALLOC_HOOKED
#define KIT_MALLOC_HOOKED 1
#endif
#ifndef KIT_UBSAN_BUILD
#define KIT_UBSAN_BUILD 0
#endif
#if defined(__SANITIZE_THREAD__)
#define KIT_TSAN_BUILD 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define KIT_TSAN_BUILD 1
#endif
#endif
#ifndef KIT_TSAN_BUILD
#define KIT_TSAN_BUILD 0
#endif

#if KIT_TSAN_BUILD
#define KIT_ALLOC_HOOK __attribute__((no_sanitize("thread")))
#else
#define KIT_ALLOC_HOOK
#endif

namespace {

thread_local bool tArmed = false;
thread_local std::uint64_t tAllocations = 0;
thread_local std::uint64_t tLocks = 0;

KIT_ALLOC_HOOK void noteAllocation() {
    if (tArmed) ++tAllocations;
}

} // namespace

// ---- allocation hooks ----

void* operator new(std::size_t n) {
    noteAllocation();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    noteAllocation();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void* operator new(std::size_t n, std::align_val_t a) {
    noteAllocation();
    void* p = nullptr;
    if (posix_memalign(&p, static_cast<std::size_t>(a), n ? n : 1) != 0) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t n, std::align_val_t a) { return ::operator new(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#if KIT_MALLOC_HOOKED
// ThreadSanitizer keeps its own heap, so there the hooks hand on to its allocator, named
// directly: looking it up with dlsym would allocate again, and its start-up allocates before it
// can run instrumented code, so the hooks themselves carry no instrumentation.
#if KIT_TSAN_BUILD
#define KIT_REAL(name) __interceptor_##name
#else
#define KIT_REAL(name) __libc_##name
#endif
extern "C" {
void* KIT_REAL(malloc)(std::size_t);
void* KIT_REAL(calloc)(std::size_t, std::size_t);
void* KIT_REAL(realloc)(void*, std::size_t);
void* KIT_REAL(memalign)(std::size_t, std::size_t);

KIT_ALLOC_HOOK void* malloc(std::size_t n) {
    noteAllocation();
    return KIT_REAL(malloc)(n);
}
KIT_ALLOC_HOOK void* calloc(std::size_t n, std::size_t m) {
    noteAllocation();
    return KIT_REAL(calloc)(n, m);
}
KIT_ALLOC_HOOK void* realloc(void* p, std::size_t n) {
    noteAllocation();
    return KIT_REAL(realloc)(p, n);
}
KIT_ALLOC_HOOK void* aligned_alloc(std::size_t a, std::size_t n) {
    noteAllocation();
    return KIT_REAL(memalign)(a, n);
}
KIT_ALLOC_HOOK void* memalign(std::size_t a, std::size_t n) {
    noteAllocation();
    return KIT_REAL(memalign)(a, n);
}
KIT_ALLOC_HOOK int posix_memalign(void** out, std::size_t a, std::size_t n) {
    noteAllocation();
    void* p = KIT_REAL(memalign)(a, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}
}
#endif

// ---- lock hooks ----

extern "C" {

int pthread_mutex_lock(pthread_mutex_t* m) {
    using Fn = int (*)(pthread_mutex_t*);
    static Fn real = nullptr; // resolved without a guard variable: the guard itself may lock
    if (!real) real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_lock"));
    if (tArmed) ++tLocks;
    return real(m);
}

int pthread_mutex_trylock(pthread_mutex_t* m) {
    using Fn = int (*)(pthread_mutex_t*);
    static Fn real = nullptr; // resolved without a guard variable: the guard itself may lock
    if (!real) real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_mutex_trylock"));
    if (tArmed) ++tLocks;
    return real(m);
}

int pthread_rwlock_rdlock(pthread_rwlock_t* l) {
    using Fn = int (*)(pthread_rwlock_t*);
    static Fn real = nullptr; // resolved without a guard variable: the guard itself may lock
    if (!real) real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_rwlock_rdlock"));
    if (tArmed) ++tLocks;
    return real(l);
}

int pthread_rwlock_wrlock(pthread_rwlock_t* l) {
    using Fn = int (*)(pthread_rwlock_t*);
    static Fn real = nullptr; // resolved without a guard variable: the guard itself may lock
    if (!real) real = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "pthread_rwlock_wrlock"));
    if (tArmed) ++tLocks;
    return real(l);
}
}

namespace kit::test {

RealtimeScope::RealtimeScope() {
    tAllocations = 0;
    tLocks = 0;
    tArmed = true;
}

RealtimeScope::~RealtimeScope() { tArmed = false; }

RealtimeCounts RealtimeScope::counts() const { return {tAllocations, tLocks}; }

bool mallocHooked() { return KIT_MALLOC_HOOKED != 0; }

bool sanitizerRuntime() { return KIT_MALLOC_HOOKED == 0 || KIT_UBSAN_BUILD || KIT_TSAN_BUILD; }

// ---- system calls ----

namespace {

constexpr int kMaxRecorded = 64;
volatile sig_atomic_t gSyscallCount = 0;
long gSyscalls[kMaxRecorded];

void onSigsys(int, siginfo_t* info, void*) {
    const int i = gSyscallCount;
    if (i < kMaxRecorded) gSyscalls[i] = info->si_syscall;
    gSyscallCount = i + 1;
}

bool installTrapFilter() {
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_write, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_exit_group, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_exit, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_rt_sigreturn, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog prog = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return false;
    return syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &prog) == 0;
}

} // namespace

SyscallReport runWithoutSyscalls(const std::function<void()>& fn) {
    SyscallReport report;
    int fds[2];
    if (pipe(fds) != 0) return report;
    const pid_t pid = fork();
    if (pid < 0) return report;
    if (pid == 0) {
        close(fds[0]);
        struct sigaction sa {};
        sa.sa_sigaction = onSigsys;
        sa.sa_flags = SA_SIGINFO;
        sigaction(SIGSYS, &sa, nullptr);
        if (!installTrapFilter()) _exit(3);
        fn();
        const int n = gSyscallCount;
        long out[kMaxRecorded + 1];
        out[0] = n;
        for (int i = 0; i < n && i < kMaxRecorded; ++i) out[i + 1] = gSyscalls[i];
        const std::size_t bytes = sizeof(long) * static_cast<std::size_t>(1 + (n < kMaxRecorded ? n : kMaxRecorded));
        if (write(fds[1], out, bytes) < 0) _exit(4);
        _exit(0);
    }
    close(fds[1]);
    long buf[kMaxRecorded + 1];
    std::size_t got = 0;
    // A child stuck retrying a refused call is given up on after ten seconds.
    struct pollfd pfd {fds[0], POLLIN, 0};
    while (got < sizeof buf && poll(&pfd, 1, 10000) > 0) {
        const ssize_t r = read(fds[0], reinterpret_cast<char*>(buf) + got, sizeof buf - got);
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
    }
    kill(pid, SIGKILL);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && got >= sizeof(long)) {
        report.ran = true;
        for (long i = 0; i < buf[0] && i < kMaxRecorded; ++i) report.syscalls.push_back(buf[i + 1]);
    }
    return report;
}

} // namespace kit::test
