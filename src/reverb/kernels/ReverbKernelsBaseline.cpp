// The shared-ring kernels for any CPU.

#define HALCYRA_KERNEL_TARGET baseline

#include "reverb/lanes/ScalarLanes.h"
#include "reverb/kernels/TankKernel.h"
#include "reverb/kernels/DiffuserKernel.h"

namespace halcyra
{

// Explicit instantiations emit the ScalarLanes code here, so callers elsewhere can link to it
// without seeing the template bodies.
template void gen_02::renderFast<ScalarLanes> (const Block&) noexcept;
template void gen_01::renderFast<ScalarLanes> (const Block&) noexcept;
template void LfoTapBlock::computeWith<ScalarLanes> (const CosineTable&) noexcept;

} // namespace halcyra
