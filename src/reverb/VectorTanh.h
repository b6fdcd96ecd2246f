#pragma once

namespace halcyra
{

/** The address of glibc's four-lane AVX2 tanh (`_ZGVdN4v_tanh`, within 4 ulp of std::tanh). It is looked
    up at run time rather than linked: the symbol is versioned GLIBC_2.35, and a module linked against it
    would not load on an older glibc. Opaque here, since only AVX2 code can call it (Avx2Lanes).
*/
using VectorTanh = void (*)();

/** The function where this system has it (glibc's libmvec on x86-64 Linux), nullptr elsewhere. The first
    call loads the library: make it when a block selects its code path, never on the audio path.
*/
VectorTanh findVectorTanh() noexcept;

} // namespace halcyra
