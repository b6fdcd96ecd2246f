#pragma once

namespace halcyra
{

/** The code paths of the blocks' per-sample loops; all give the same output within 1e-12.
    reference: the direct composition of the primitives, one line at a time.
    baseline:  one shared ring index, and runs of four samples whose reads all come before their writes
               wherever no line reads what the run writes (sample by sample, reads first, elsewhere); for
               any CPU.
    avx2:      the same with four interpolated reads per vector; only on CPUs with AVX2 and FMA.
    The tank's saturation on the baseline and avx2 paths is the core's own vector tanh.
*/
enum class ReverbKernel
{
    reference,
    baseline,
    avx2
};

/// Whether this build and this CPU can run the path.
bool isKernelSupported (ReverbKernel kernel) noexcept;

/// The fastest supported path, chosen once by CPU detection.
ReverbKernel fastestKernel() noexcept;

} // namespace halcyra

#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__) || defined(_MSC_VER)) \
    && ! defined(HALCYRA_PORTABLE_LANES)
 #define HALCYRA_HAS_AVX2_KERNEL 1
#else
 #define HALCYRA_HAS_AVX2_KERNEL 0
#endif
