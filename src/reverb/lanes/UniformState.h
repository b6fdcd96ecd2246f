#pragma once

#include <cstdint>

namespace halcyra
{

/** The state of up to eight independent xoshiro128+ generators, one per lane of the widest vector; a
    narrower path uses the first lanes only.
*/
struct UniformState
{
    static constexpr int maxLanes = 8;

    /// The lanes' states are spread from the seed with splitmix64.
    explicit UniformState (std::uint64_t seed) noexcept;

    /// A seed no other call in this process returns, mixed with an address that differs between processes.
    static std::uint64_t distinctSeed (const void* owner) noexcept;

    std::uint32_t words[4][maxLanes];
};

} // namespace halcyra
