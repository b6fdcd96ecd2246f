// The shared-ring kernels for any CPU.

#include "reverb/ScalarReads.h"
#include "reverb/gen_01Kernel.h"
#include "reverb/gen_02Kernel.h"

namespace halcyra
{

template void gen_02::renderFast<ScalarReads> (const Block&) noexcept;
template void gen_01::renderFast<ScalarReads> (const Block&) noexcept;

} // namespace halcyra
