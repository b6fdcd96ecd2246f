#pragma once

namespace halcyra
{

/** The address of one of glibc's vector tanh functions (within 4 ulp of std::tanh). They are looked up at
    run time rather than linked: the symbols are versioned GLIBC_2.35, and a module linked against them
    would not load on an older glibc. Opaque here, since only vector code can call them (the Lanes).
*/
using VectorTanh = void (*)();

enum class VectorTanhWidth
{
    twoLanes, ///< `_ZGVbN2v_tanh` on an SSE2 register, for any x86-64 CPU
    fourLanes ///< `_ZGVdN4v_tanh` on an AVX2 register
};

/** The function where this system has it (glibc's libmvec on x86-64 Linux), nullptr elsewhere. The first
    call loads the library: make it when a block selects its code path, never on the audio path.
*/
VectorTanh findVectorTanh (VectorTanhWidth width) noexcept;

} // namespace halcyra
