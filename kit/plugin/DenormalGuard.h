#pragma once
#include <cstdint>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
#include <xmmintrin.h>
#elif defined(_M_ARM64)
#include <intrin.h>
#endif

namespace kit {

// Flushes denormals to zero for the lifetime of the guard and restores the caller's
// floating-point control state afterwards: on x86 the SSE control word (flush to zero, and
// denormal inputs read as zero), on ARM the FZ bit of the floating-point control register.
class DenormalGuard {
public:
#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__) || defined(_M_IX86)
    DenormalGuard() : saved_(_mm_getcsr()) { _mm_setcsr(saved_ | 0x8040u); }
    ~DenormalGuard() { _mm_setcsr(saved_); }

private:
    unsigned int saved_;
#elif defined(__aarch64__)
    DenormalGuard() {
        asm volatile("mrs %0, fpcr" : "=r"(saved_));
        const std::uint64_t flushed = saved_ | (1ull << 24);
        asm volatile("msr fpcr, %0" : : "r"(flushed));
    }
    ~DenormalGuard() { asm volatile("msr fpcr, %0" : : "r"(saved_)); }

private:
    std::uint64_t saved_;
#elif defined(_M_ARM64)
    DenormalGuard() : saved_(_ReadStatusReg(ARM64_FPCR)) { _WriteStatusReg(ARM64_FPCR, saved_ | (1ll << 24)); }
    ~DenormalGuard() { _WriteStatusReg(ARM64_FPCR, saved_); }

private:
    __int64 saved_;
#elif defined(__arm__) && defined(__ARM_FP)
    DenormalGuard() {
        asm volatile("vmrs %0, fpscr" : "=r"(saved_));
        const std::uint32_t flushed = saved_ | (1u << 24);
        asm volatile("vmsr fpscr, %0" : : "r"(flushed));
    }
    ~DenormalGuard() { asm volatile("vmsr fpscr, %0" : : "r"(saved_)); }

private:
    std::uint32_t saved_;
#else
    DenormalGuard() = default;
#endif
public:
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;
};

} // namespace kit
