#include "LaneEntryPoints.h"

#include "reverb/kernels/ReverbKernel.h"
#include "reverb/lanes/ScalarLanes.h"

#if HALCYRA_HAS_AVX2_KERNEL
 #include "reverb/lanes/Avx2Target.h"

HALCYRA_BEGIN_AVX2_TARGET
 #include "reverb/lanes/Avx2Lanes.h"
HALCYRA_END_AVX2_TARGET
#endif

namespace halcyra::test
{
namespace
{
using Thousandths4 = void (*) (const double* x, double* out) noexcept;

template <class Lanes>
LaneEntryPoints entryPointsOf (const char* name, Thousandths4 thousandths4, bool dividesEveryDouble)
{
    return { name,
             &Lanes::template read4<ClampedDelays>,
             &Lanes::template readRun4<ClampedDelays>,
             &Lanes::read1,
             &Lanes::template read4<ProvenDelays>,
             &Lanes::template readRun4<ProvenDelays>,
             &Lanes::taps4,
             &Lanes::tanh4,
             thousandths4,
             dividesEveryDouble };
}

// divide takes and returns its lanes' own quads: each wrapper is built for the CPU its lanes need. The
// baseline divides; the AVX2 lanes' fused correction holds for normal quotients, all the tank computes.
void baselineThousandths4 (const double* x, double* out) noexcept
{
    ScalarLanes::divide (ScalarLanes::Quad::load (x), 1000.0, 0.001).store (out);
}

#if HALCYRA_HAS_AVX2_KERNEL
HALCYRA_BEGIN_AVX2_TARGET
void avx2Thousandths4 (const double* x, double* out) noexcept
{
    Avx2Lanes::divide (Avx2Lanes::Quad::load (x), 1000.0, 0.001).store (out);
}
HALCYRA_END_AVX2_TARGET
#endif
} // namespace

std::vector<LaneEntryPoints> laneEntryPointsOfThisCpu()
{
    std::vector<LaneEntryPoints> lanes { entryPointsOf<ScalarLanes> ("baseline", &baselineThousandths4, true) };
#if HALCYRA_HAS_AVX2_KERNEL
    if (isKernelSupported (ReverbKernel::avx2))
        lanes.push_back (entryPointsOf<Avx2Lanes> ("avx2", &avx2Thousandths4, false));
#endif
    return lanes;
}

} // namespace halcyra::test
