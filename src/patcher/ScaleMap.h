#pragma once

namespace halcyra
{

/** A linear range map of the patch: inLow..inHigh onto outLow..outHigh, without clamping.

    A map whose input range is empty sends outLow for every input.
*/
struct ScaleMap
{
    double map (double x) const noexcept
    {
        const double inRange = inHigh - inLow;
        const double reciprocal = inRange == 0.0 ? 0.0 : 1.0 / inRange;
        return outLow + (x - inLow) * reciprocal * (outHigh - outLow);
    }

    double inLow;
    double inHigh;
    double outLow;
    double outHigh;
};

} // namespace halcyra
