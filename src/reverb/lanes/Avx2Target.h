#pragma once

// Switches AVX2 and FMA code generation on for the functions defined between the two macros, and off again.
// Only a translation unit built for CPUs the dispatch has checked may use them; include every header meant
// to stay baseline code before the switch, so no inline function shared with other units is built for AVX2.
// The core compiles without contraction: only explicit intrinsics and the quads' mulAdd use FMA.

#if defined(__clang__)
 #define HALCYRA_BEGIN_AVX2_TARGET _Pragma ("clang attribute push(__attribute__((target(\"avx2,fma\"))), apply_to = function)")
 #define HALCYRA_END_AVX2_TARGET _Pragma ("clang attribute pop")
#elif defined(__GNUC__)
 #define HALCYRA_BEGIN_AVX2_TARGET _Pragma ("GCC push_options") _Pragma ("GCC target(\"avx2,fma\")")
 #define HALCYRA_END_AVX2_TARGET _Pragma ("GCC pop_options")
#else
 #define HALCYRA_BEGIN_AVX2_TARGET
 #define HALCYRA_END_AVX2_TARGET
#endif
