/*
 * Finds out once whether the CPU and operating system can run AVX2 and FMA code, and answers from
 * that which kernels are supported and which is fastest.
 */
#include "reverb/kernels/ReverbKernel.h"

#if HALCYRA_HAS_AVX2_KERNEL && defined(_MSC_VER) && ! defined(__clang__)
 #include <intrin.h>
#endif

namespace halcyra
{
namespace
{
    bool cpuHasAvx2AndFma() noexcept
    {
#if ! HALCYRA_HAS_AVX2_KERNEL
        return false;
#elif defined(_MSC_VER) && ! defined(__clang__)
        int info[4] {};
        __cpuid (info, 1);
        const bool fma = (info[2] & (1 << 12)) != 0;
        // The OSXSAVE bit comes first because _xgetbv faults without it; mask 6 requires saved XMM
        // and YMM state.
        const bool osSavesYmm = (info[2] & (1 << 27)) != 0 && (_xgetbv (0) & 6) == 6;
        // Overwrites info, so the leaf 1 bits are read before it.
        __cpuidex (info, 7, 0);
        return fma && osSavesYmm && (info[1] & (1 << 5)) != 0;
#else
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#endif
    }
} // namespace

bool isKernelSupported (ReverbKernel kernel) noexcept
{
    static const bool avx2 = cpuHasAvx2AndFma();
    return kernel != ReverbKernel::avx2 || avx2;
}

ReverbKernel fastestKernel() noexcept
{
    return isKernelSupported (ReverbKernel::avx2) ? ReverbKernel::avx2 : ReverbKernel::baseline;
}

} // namespace halcyra
