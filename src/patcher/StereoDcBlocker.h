#pragma once

#include "reverb/DoublePair.h"

namespace halcyra
{

/** Two of the patch's DC blockers side by side, y = x - x1 + 0.9997 * y1, the left channel in the first
    lane and the right in the second. Each lane rounds exactly as the reverb's scalar DcBlocker does; the
    pair runs both channels' feedback loops in one instruction stream.
*/
class StereoDcBlocker final
{
public:
    DoublePair process (DoublePair x) noexcept
    {
        const DoublePair y = x - x1 + DoublePair (0.9997) * y1;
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
