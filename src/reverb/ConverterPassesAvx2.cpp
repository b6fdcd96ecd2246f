// The converter stage's passes across samples with eight lanes per AVX2 vector. Only what is defined
// between the target switch and its end uses AVX2; everything included before it stays baseline code, so
// no inline function shared with other translation units is compiled for AVX2.

#include "reverb/ConverterPasses.h"
#include "reverb/ReverbKernel.h"

#if HALCYRA_HAS_AVX2_KERNEL

 #include "reverb/UniformState.h"

 #include <cmath>

 #if defined(__clang__)
  #pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
 #elif defined(__GNUC__)
  #pragma GCC push_options
  #pragma GCC target("avx2")
 #endif

 #include "reverb/Avx2FloatLanes.h"
 #include "reverb/ConverterLanePasses.h"

namespace halcyra
{
namespace
{
constexpr const ConverterPasses& avx2Table = ConverterLanePasses<Avx2FloatLanes>::table;
} // namespace
} // namespace halcyra

 #if defined(__clang__)
  #pragma clang attribute pop
 #elif defined(__GNUC__)
  #pragma GCC pop_options
 #endif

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
