#pragma once

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
 #include <xmmintrin.h>
 #define HALCYRA_DENORMALS_SSE 1
#elif defined(__aarch64__) || defined(_M_ARM64)
 #define HALCYRA_DENORMALS_ARM64 1
 #if defined(_MSC_VER) && ! defined(__clang__)
  #include <intrin.h>
 #endif
#endif

namespace halcyra
{

/** Sets flush-to-zero and denormals-are-zero for its lifetime on the calling thread, then restores the
    previous mode. For the core's own tools, tests and benchmarks; the plug-in shell has its own guard.
    Does nothing on other architectures.
*/
class ScopedFlushDenormals final
{
public:
    ScopedFlushDenormals() noexcept
    {
#if HALCYRA_DENORMALS_SSE
        saved = _mm_getcsr();
        _mm_setcsr (saved | 0x8040u); // FTZ (bit 15) and DAZ (bit 6)
#elif HALCYRA_DENORMALS_ARM64
        saved = readFpcr();
        writeFpcr (saved | (1ull << 24)); // FZ
#endif
    }

    ~ScopedFlushDenormals()
    {
#if HALCYRA_DENORMALS_SSE
        _mm_setcsr (saved);
#elif HALCYRA_DENORMALS_ARM64
        writeFpcr (saved);
#endif
    }

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

private:
#if HALCYRA_DENORMALS_SSE
    unsigned int saved = 0;
#elif HALCYRA_DENORMALS_ARM64
    unsigned long long saved = 0;

    static unsigned long long readFpcr() noexcept
    {
 #if defined(_MSC_VER) && ! defined(__clang__)
        return static_cast<unsigned long long> (_ReadStatusReg (ARM64_FPCR));
 #else
        unsigned long long value;
        asm volatile ("mrs %0, fpcr" : "=r"(value));
        return value;
 #endif
    }

    static void writeFpcr (unsigned long long value) noexcept
    {
 #if defined(_MSC_VER) && ! defined(__clang__)
        _WriteStatusReg (ARM64_FPCR, static_cast<__int64> (value));
 #else
        asm volatile ("msr fpcr, %0" : : "r"(value));
 #endif
    }
#endif
};

} // namespace halcyra
