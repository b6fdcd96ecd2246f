#pragma once

#include <algorithm>
#include <cmath>

namespace halcyra
{

/** A number box of the patch: clamps what enters to its range, keeps it for display and passes it on.

    A box whose display format is not 6 (the float format every box starts with) shows integers, so it
    truncates each value toward zero on the way through.
*/
struct NumberBox
{
    static constexpr int floatFormat = 6;

    /// A box without a range: values pass unclamped.
    NumberBox() = default;
    NumberBox (double minimum, double maximum) noexcept : hasRange (true), min (minimum), max (maximum) {}

    /** Whether a message value may enter the box: finite ones always, an infinity only where the range
        clamps it. A NaN carries no value, and an infinity into a box without a range would reach the
        filters and ramps behind it, whose state it would poison for good.
    */
    bool accepts (double v) const noexcept { return std::isfinite (v) || (hasRange && ! std::isnan (v)); }

    /// Takes an incoming value; returns the value the box sends on.
    double receive (double v) noexcept
    {
        v = clamp (v);
        if (format == floatFormat)
        {
            value = v;
            return v;
        }
        value = std::trunc (v);
        return std::trunc (clamp (value));
    }

    /// The "format" message: clamp to 0..6, truncated. A NaN names no format and is ignored.
    void setFormat (double f) noexcept { if (! std::isnan (f)) format = static_cast<int> (std::clamp (f, 0.0, 6.0)); }

    double clamp (double v) const noexcept { return hasRange ? std::clamp (v, min, max) : v; }

    bool hasRange = false;
    double min = 0.0;
    double max = 0.0;
    double value = 0.0;  ///< what the box shows
    int format = floatFormat;
};

} // namespace halcyra
