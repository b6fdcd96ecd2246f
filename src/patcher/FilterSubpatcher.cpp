#include "FilterSubpatcher.h"

namespace halcyra
{

FilterSubpatcher::FilterSubpatcher (const char* name, BiquadDesigner::Mode mode)
    : Subpatcher (name, 2), designer (mode)
{
}

bool FilterSubpatcher::prepareFilter (double newSampleRate, std::size_t newMaxBlockSize, bool force)
{
    const bool changed = prepareClock (newSampleRate, newMaxBlockSize, force);

    if (! filterSetUp || changed)
    {
        designer.prepare (sampleRate, static_cast<int> (blockSize));
        // A design made for another rate would stay in place while the controls rest, so start afresh.
        resetFilter();
        filterSetUp = true;
    }

    return changed;
}

void FilterSubpatcher::resetFilter() noexcept
{
    designer.reset();
    leftBiquad.reset();
    rightBiquad.reset();
}

} // namespace halcyra
