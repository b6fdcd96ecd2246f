#pragma once

#include "reverb/lanes/UniformState.h"

namespace halcyra
{

/** Uniform floats in [-1/2, 1/2), one per lane per call, from the first Lanes::width generators of a state,
    which is written back when this goes. The top 23 bits of each output, the generator's strongest,
    become the mantissa, so every value is a multiple of 2^-23.
*/
template <class Lanes>
class UniformLanes final
{
public:
    using Uint = typename Lanes::Uint;

    explicit UniformLanes (UniformState& source) noexcept
        : state (source), s0 (Uint::load (source.words[0])), s1 (Uint::load (source.words[1])),
          s2 (Uint::load (source.words[2])), s3 (Uint::load (source.words[3]))
    {
    }

    ~UniformLanes()
    {
        s0.store (state.words[0]);
        s1.store (state.words[1]);
        s2.store (state.words[2]);
        s3.store (state.words[3]);
    }

    UniformLanes (const UniformLanes&) = delete;
    UniformLanes& operator= (const UniformLanes&) = delete;

    /// u - 1/2 for a uniform u in [0, 1), taken straight from the float in [1, 2) in one exact subtraction.
    Lanes nextCentred() noexcept
    {
        const auto result = s0 + s3;
        const auto t = s1.template shiftedLeft<9>();
        s2 = s2 ^ s0;
        s3 = s3 ^ s1;
        s1 = s1 ^ s2;
        s0 = s0 ^ s3;
        s2 = s2 ^ t;
        s3 = s3.template shiftedLeft<11>() | s3.template shiftedRight<21>();

        const auto oneToTwo = Lanes::fromBits (result.template shiftedRight<9>() | Uint (0x3f800000u)); // 1.0f
        return oneToTwo - Lanes (1.5f);
    }

private:
    UniformState& state;
    Uint s0, s1, s2, s3;
};

} // namespace halcyra
