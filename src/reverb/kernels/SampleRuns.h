#pragma once

#include "reverb/lanes/LaneGeneric.h"

#include <cstddef>

namespace halcyra
{

/** The tank kernel's outer loop: n samples in runs of `runLength`, each rendered as a whole where
    `batched (step)` allows it and sample by sample otherwise, then the rest one sample at a time.
    `advance (step, offset, count)` steps the per-sample state of the next `count` samples and leaves in
    `step` what rendering them needs; `renderRun (step, offset)` and `renderSample (step, offset, j)` render
    them from it; `moveRing (count)` moves the shared ring past them. Both forms must give the same bits, so
    the output does not depend on where the blocks begin. (The diffuser keeps a loop of its own: its advance
    already writes a run's pre-delay input, for which it must know before it advances whether the run lies
    contiguous in the rings.)
*/
template <std::size_t runLength, class Step, class Advance, class Batched, class RenderRun, class RenderSample,
          class MoveRing>
HALCYRA_LANE_GENERIC void renderInRuns (std::size_t n, Step& step, Advance&& advance, Batched&& batched,
                                        RenderRun&& renderRun, RenderSample&& renderSample,
                                        MoveRing&& moveRing) noexcept
{
    std::size_t i = 0;
    for (; i + runLength <= n; i += runLength)
    {
        advance (step, i, runLength);
        if (batched (step))
            renderRun (step, i);
        else
            for (std::size_t j = 0; j < runLength; ++j)
                renderSample (step, i, j);
        moveRing (runLength);
    }
    for (; i < n; ++i)
    {
        advance (step, i, 1);
        renderSample (step, i, 0);
        moveRing (1);
    }
}

} // namespace halcyra
