#pragma once

#include "reverb/FloatLanes.h"

#include <cstdint>

namespace halcyra
{

/** Uniform floats in [0, 1), one per lane per call: an independent xoshiro128+ generator in every lane.
    The top 23 bits of each output, the generator's strongest, become the mantissa, so every value is a
    multiple of 2^-23.
*/
class UniformSource final
{
public:
    /// The lanes' states are spread from the seed with splitmix64.
    explicit UniformSource (std::uint64_t seed) noexcept;

    /// A seed no other call in this process returns, mixed with an address that differs between processes.
    static std::uint64_t distinctSeed (const void* owner) noexcept;

    FloatLanes next() noexcept
    {
        const auto result = s0 + s3;
        const auto t = s1.shiftedLeft<9>();
        s2 = s2 ^ s0;
        s3 = s3 ^ s1;
        s1 = s1 ^ s2;
        s0 = s0 ^ s3;
        s2 = s2 ^ t;
        s3 = s3.shiftedLeft<11>() | s3.shiftedRight<21>();

        const auto oneToTwo = FloatLanes::fromBits (result.shiftedRight<9>() | UintLanes (one, one, one, one));
        return oneToTwo - FloatLanes (1.0f);
    }

private:
    static constexpr std::uint32_t one = 0x3f800000u; // 1.0f

    struct SeedWords;
    explicit UniformSource (const SeedWords& words) noexcept;

    UintLanes s0, s1, s2, s3;
};

} // namespace halcyra
