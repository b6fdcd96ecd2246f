#pragma once

// Arithmetic written once for doubles and for lanes of them (templates on the type) is defined where no
// vector target is switched on, yet the AVX2 kernels instantiate it with their four-double vectors.
// Forced inline, it always compiles inside the calling kernel, with the kernel's target, even without
// optimisation: a call across the two targets would pass the vectors where the callee does not look.
#if defined(__GNUC__) || defined(__clang__)
 #define HALCYRA_LANE_GENERIC __attribute__ ((always_inline)) inline
#else
 #define HALCYRA_LANE_GENERIC inline
#endif

// A block's per-sample loop compiles into one straight function, with the steps it calls inlined.
#if defined(__GNUC__) || defined(__clang__)
 #define HALCYRA_KERNEL __attribute__ ((flatten))
#else
 #define HALCYRA_KERNEL
#endif

// Written after a kernel lambda's parameters: inlined wherever it is called. clang's flatten inlines only
// the calls written in the block function itself, so the lambdas it passes on (and their steps) stayed calls.
#if defined(__GNUC__) || defined(__clang__)
 #define HALCYRA_INLINE_LAMBDA __attribute__ ((always_inline))
#else
 #define HALCYRA_INLINE_LAMBDA
#endif

// The fast forms of the reads and taps hold for nearly every call: laid out as the straight path, they
// take no jump, and the compiler keeps the rare path's values out of the straight one's registers.
#if defined(__GNUC__) || defined(__clang__)
 #define HALCYRA_USUALLY(condition) __builtin_expect (static_cast<bool> (condition), 1)
#else
 #define HALCYRA_USUALLY(condition) (condition)
#endif

namespace halcyra
{

/** a * b + c. The AVX2 quads fuse it into one rounding; doubles and the SSE2 pairs round twice. Each path
    stays deterministic, and the paths agree within the core's 1e-12.
*/
inline double mulAdd (double a, double b, double c) noexcept
{
    return a * b + c;
}

/// a * b - c, rounded as mulAdd is.
inline double mulSub (double a, double b, double c) noexcept
{
    return a * b - c;
}

} // namespace halcyra
