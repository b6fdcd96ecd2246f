#pragma once

#include <cstddef>

namespace halcyra::test
{
/** Makes the loaded module with this file name (e.g. "Halcyra.vst3") count its heap allocations: its
    imports of the C runtime's allocation functions are redirected through counters. Windows only, where a
    statically linked module brings its own operator new, which no replacement in the host reaches.
    Returns false where it cannot count (other platforms, module not loaded, no such imports).
*/
bool countAllocationsOf (const wchar_t* moduleFileName);

/// The counted module's allocations on the calling thread so far.
std::size_t moduleAllocationsOnThisThread() noexcept;
} // namespace halcyra::test
