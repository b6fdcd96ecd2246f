#pragma once

#include "reverb/DataRef.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace halcyra
{

/** One cycle of a cosine, 16384 entries, read with linear interpolation. Both blocks' LFO taps share it.
*/
class CosineTable final
{
public:
    static constexpr std::size_t length = 16384;

    /// Sizes the ref; fills it only when its memory is fresh, so a refilled or reused table is left alone.
    explicit CosineTable (DataRef& ref);
    CosineTable (const CosineTable&) = delete;
    CosineTable& operator= (const CosineTable&) = delete;

    DataView& getView() noexcept { return view; }

    /** The table at a phase in cycles; the phase wraps modulo 1. Phases whose scaled value leaves the 64-bit
        range read entry 0 instead of overflowing.
    */
    double lookup (double phase) const noexcept
    {
        const auto whole = static_cast<std::uint32_t> (truncatedPhase (phase));
        const auto k = whole >> 18;
        const auto next = (k + 1) & (length - 1);
        // The fraction is scaled by 1/262143, not 1/262144: a deliberate quirk of the sound, kept as it is.
        const double fraction = static_cast<double> (whole & 0x3FFFFu) * 3.81471181759574e-06;
        const double* table = view.data;
        return table[k] + fraction * (table[next] - table[k]);
    }

private:
    static std::int64_t truncatedPhase (double phase) noexcept
    {
        const double scaled = phase * 4294967296.0;
        return static_cast<std::int64_t> (std::fabs (scaled) < 9.0e18 ? scaled : 0.0);
    }

    DataView view;
};

} // namespace halcyra
