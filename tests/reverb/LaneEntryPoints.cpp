#include "LaneEntryPoints.h"

#include "reverb/ReverbKernel.h"
#include "reverb/ScalarLanes.h"

#if HALCYRA_HAS_AVX2_KERNEL
 #include "reverb/Avx2Target.h"

HALCYRA_BEGIN_AVX2_TARGET
 #include "reverb/Avx2Lanes.h"
HALCYRA_END_AVX2_TARGET
#endif

namespace halcyra::test
{
namespace
{
template <class Lanes>
LaneEntryPoints entryPointsOf (const char* name)
{
    return { name, &Lanes::read4, &Lanes::readRun4, &Lanes::read1, &Lanes::taps4, &Lanes::tanh4 };
}
} // namespace

std::vector<LaneEntryPoints> laneEntryPointsOfThisCpu()
{
    std::vector<LaneEntryPoints> lanes { entryPointsOf<ScalarLanes> ("baseline") };
#if HALCYRA_HAS_AVX2_KERNEL
    if (isKernelSupported (ReverbKernel::avx2))
        lanes.push_back (entryPointsOf<Avx2Lanes> ("avx2"));
#endif
    return lanes;
}

} // namespace halcyra::test
