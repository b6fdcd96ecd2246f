#pragma once

#include "reverb/DcBlocker.h"
#include "reverb/lanes/DoublePair.h"

namespace halcyra
{

/** Two of the patch's DC blockers side by side (DcBlocker's step), the left channel in the first lane and
    the right in the second; the pair runs both channels' feedback loops in one instruction stream.
*/
class StereoDcBlocker final
{
public:
    DoublePair process (DoublePair x) noexcept
    {
        const DoublePair y = DcBlocker::next (x, x1, y1);
        x1 = x;
        y1 = y;
        return y;
    }

    void reset() noexcept
    {
        x1 = DoublePair (0.0);
        y1 = DoublePair (0.0);
    }

private:
    DoublePair x1 { 0.0 };
    DoublePair y1 { 0.0 };
};

} // namespace halcyra
