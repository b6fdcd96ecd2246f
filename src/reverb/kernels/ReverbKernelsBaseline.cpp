// The shared-ring kernels for any CPU.

#include "reverb/ScalarLanes.h"
#include "reverb/gen_01Kernel.h"
#include "reverb/gen_02Kernel.h"

namespace halcyra
{

template void gen_02::renderFast<ScalarLanes> (const Block&) noexcept;
template void gen_01::renderFast<ScalarLanes> (const Block&) noexcept;

} // namespace halcyra
