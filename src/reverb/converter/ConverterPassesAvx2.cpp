// The converter stage's passes across samples with eight lanes per AVX2 vector.

#include "reverb/converter/ConverterPasses.h"
#include "reverb/kernels/ReverbKernel.h"

#if HALCYRA_HAS_AVX2_KERNEL

 #include "reverb/lanes/Avx2Target.h"
 #include "reverb/lanes/UniformState.h"

 #include <cmath>

HALCYRA_BEGIN_AVX2_TARGET

 #include "reverb/lanes/Avx2FloatLanes.h"
 #include "reverb/converter/ConverterLanePasses.h"

namespace halcyra
{
namespace
{
constexpr const ConverterPasses& avx2Table = ConverterLanePasses<Avx2FloatLanes>::table;
} // namespace
} // namespace halcyra

HALCYRA_END_AVX2_TARGET

#endif

namespace halcyra
{

const ConverterPasses* avx2ConverterPasses() noexcept
{
#if HALCYRA_HAS_AVX2_KERNEL
    return isKernelSupported (ReverbKernel::avx2) ? &avx2Table : nullptr;
#else
    return nullptr;
#endif
}

} // namespace halcyra
