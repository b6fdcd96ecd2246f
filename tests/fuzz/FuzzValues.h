#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace halcyra::fuzz
{

/** A double as a hostile caller might pass it: mostly within [low, high], otherwise just outside it, one of
    the values that break arithmetic (NaN, infinities, denormals, the extremes), or any 64-bit pattern.
*/
inline double consumeAnyDouble (FuzzedDataProvider& data, double low, double high)
{
    using Limits = std::numeric_limits<double>;
    static constexpr double specialValues[] = {
        Limits::quiet_NaN(), -Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity(),
        0.0, -0.0, Limits::denorm_min(), -Limits::denorm_min(), Limits::min(), Limits::max(),
        Limits::lowest(), Limits::epsilon(), 1.0e300, -1.0e300, 1.0e-300,
    };

    switch (data.ConsumeIntegralInRange (0, 4))
    {
        case 0:
        case 1:
            return data.ConsumeFloatingPointInRange (low, high);
        case 2:
        {
            const auto margin = (high - low) * 10.0 + 1.0;
            return data.ConsumeFloatingPointInRange (low - margin, high + margin);
        }
        case 3:
            return data.PickValueInArray (specialValues);
        default:
        {
            const auto bits = data.ConsumeIntegral<std::uint64_t>();
            double value;
            std::memcpy (&value, &bits, sizeof (value));
            return value;
        }
    }
}

} // namespace halcyra::fuzz
