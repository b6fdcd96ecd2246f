// The shared-ring kernels with four reads per AVX2 vector. Only the functions defined after the target
// switch below use AVX2 and FMA; everything included before it stays baseline code, so no inline function
// shared with other translation units is compiled for AVX2. The dispatch calls these only on CPUs that
// have both.

#include "reverb/ReverbKernel.h"

#if HALCYRA_HAS_AVX2_KERNEL

 #include "reverb/DampingLowpass.h"
 #include "reverb/DcBlocker.h"
 #include "reverb/DiffuserLayout.h"
 #include "reverb/DoublePair.h"
 #include "reverb/GenDelay.h"
 #include "reverb/LfoTaps.h"
 #include "reverb/TankLayout.h"
 #include "reverb/gen_01.h"
 #include "reverb/gen_02.h"

 #include <algorithm>
 #include <cmath>

 #if defined(__clang__)
  #pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
 #elif defined(__GNUC__)
  #pragma GCC push_options
  #pragma GCC target("avx2,fma")
 #endif

 #include "reverb/Avx2Lanes.h"
 #include "reverb/gen_01Kernel.h"
 #include "reverb/gen_02Kernel.h"

namespace halcyra
{

template void gen_02::renderFast<Avx2Lanes> (const Block&) noexcept;
template void gen_01::renderFast<Avx2Lanes> (const Block&) noexcept;

} // namespace halcyra

 #if defined(__clang__)
  #pragma clang attribute pop
 #elif defined(__GNUC__)
  #pragma GCC pop_options
 #endif

#endif
