#pragma once

#include "reverb/DataRef.h"
#include "reverb/lanes/LaneGeneric.h"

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
    /// The entries, for the block kernels' own lookups.
    HALCYRA_LANE_GENERIC const double* getData() const noexcept { return view.data; }

    /// The 2^32 steps of one cycle of phase; an entry spans 2^18 of them.
    static constexpr double phaseSteps = 4294967296.0;
    static constexpr int fractionBits = 18;
    /// The fraction is scaled by 1/262143, not 1/262144: a deliberate quirk of the sound, kept as it is.
    static constexpr double fractionScale = 3.81471181759574e-06;
    /// Scaled phases at or beyond this magnitude (or NaN) read entry 0.
    static constexpr double scaledPhaseLimit = 9.0e18;

    /** The table at a phase in cycles; the phase wraps modulo 1. Phases whose scaled value leaves the 64-bit
        range read entry 0 instead of overflowing.
    */
    double lookup (double phase) const noexcept
    {
        const auto whole = wrappedPhase (phase);
        const auto k = whole >> fractionBits;
        const auto next = (k + 1) & (length - 1);
        const double fraction = static_cast<double> (whole & ((1u << fractionBits) - 1)) * fractionScale;
        const double* table = view.data;
        return between (table[k], table[next], fraction);
    }

    /// A phase in cycles as one of the cycle's 2^32 steps: truncated, wrapped modulo 1.
    static std::uint32_t wrappedPhase (double phase) noexcept
    {
        return static_cast<std::uint32_t> (truncatedPhase (phase));
    }

    /// The linear interpolation between two neighbouring entries, on doubles or on lanes of lookups.
    template <class T>
    HALCYRA_LANE_GENERIC static T between (T here, T there, T fraction) noexcept
    {
        return here + fraction * (there - here);
    }

private:
    static std::int64_t truncatedPhase (double phase) noexcept
    {
        const double scaled = phase * phaseSteps;
        return static_cast<std::int64_t> (std::fabs (scaled) < scaledPhaseLimit ? scaled : 0.0);
    }

    DataView view;
};

} // namespace halcyra
