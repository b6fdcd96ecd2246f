#pragma once

#include "reverb/kernels/ReverbKernel.h"
#include "reverb/lanes/ScalarLanes.h"

#include <type_traits>

namespace halcyra
{

struct Avx2Lanes; // defined where AVX2 code generation is enabled

/** Runs `reference()` for the reference path, or when the fast paths cannot run (`ringShared` false);
    otherwise `fast (lanes)` with a null pointer whose type names the chosen Lanes.
*/
template <class Reference, class Fast>
void dispatchKernel (ReverbKernel kernel, bool ringShared, Reference&& reference, Fast&& fast) noexcept
{
    if (kernel == ReverbKernel::reference || ! ringShared)
        reference();
#if HALCYRA_HAS_AVX2_KERNEL
    else if (kernel == ReverbKernel::avx2)
        fast (static_cast<Avx2Lanes*> (nullptr));
#endif
    else
        fast (static_cast<ScalarLanes*> (nullptr));
}

/// The Lanes type a dispatched pointer names.
template <class Pointer>
using LanesOf = std::remove_pointer_t<Pointer>;

} // namespace halcyra
