// The shared-ring kernels with four reads per AVX2 vector. The dispatch calls these only on CPUs that have
// AVX2 and FMA.

#include "reverb/kernels/ReverbKernel.h"

#if HALCYRA_HAS_AVX2_KERNEL

 #include "reverb/lanes/Avx2Target.h"
 #include "reverb/DampingLowpass.h"
 #include "reverb/DcBlocker.h"
 #include "reverb/DiffuserLayout.h"
 #include "reverb/lanes/DoublePair.h"
 #include "reverb/GenDelay.h"
 #include "reverb/LfoTaps.h"
 #include "reverb/TankLayout.h"
 #include "reverb/gen_01.h"
 #include "reverb/gen_02.h"

 #include <algorithm>
 #include <cmath>

HALCYRA_BEGIN_AVX2_TARGET

 #define HALCYRA_KERNEL_TARGET avx2
 #include "reverb/lanes/Avx2Lanes.h"
 #include "reverb/kernels/TankKernel.h"
 #include "reverb/kernels/DiffuserKernel.h"

namespace halcyra
{

template void gen_02::renderFast<Avx2Lanes> (const Block&) noexcept;
template void gen_01::renderFast<Avx2Lanes> (const Block&) noexcept;
template void LfoTapBlock::computeWith<Avx2Lanes> (const CosineTable&) noexcept;

} // namespace halcyra

HALCYRA_END_AVX2_TARGET

#endif
