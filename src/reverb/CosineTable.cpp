/*
 * Writes one cosine cycle into a ref's buffer during construction.
 */
#include "reverb/CosineTable.h"

namespace halcyra
{

CosineTable::CosineTable (DataRef& ref)
{
    const bool fresh = ref.requestSize (length, 1);
    // Refreshed before the early return, so a reused table is readable too.
    view.refresh (ref);
    if (! fresh)
        return;

    const auto frames = static_cast<double> (view.frames);
    for (std::size_t i = 0; i < view.frames; ++i)
        view.data[i] = std::cos (static_cast<double> (i) * 3.141592653589793 * 2.0 / frames);
}

} // namespace halcyra
