/*
 * Expands one 64-bit seed into the starting words of all eight lanes, and hands out seeds that
 * differ from call to call for one owner.
 */
#include "reverb/lanes/UniformState.h"

#include <atomic>

namespace halcyra
{
namespace
{
std::uint64_t splitMix64 (std::uint64_t& state) noexcept
{
    auto z = (state += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}
} // namespace

// splitmix64 never yields a lane's four words all zero, the one state xoshiro cannot leave.
UniformState::UniformState (std::uint64_t seed) noexcept
{
    for (int lane = 0; lane < maxLanes; ++lane)
    {
        for (int word = 0; word < 4; word += 2)
        {
            // Each 64-bit output fills two words, low half first, so a lane advances the by-value
            // seed twice.
            const auto bits = splitMix64 (seed);
            words[word][lane] = static_cast<std::uint32_t> (bits);
            words[word + 1][lane] = static_cast<std::uint32_t> (bits >> 32);
        }
    }
}

std::uint64_t UniformState::distinctSeed (const void* owner) noexcept
{
    static std::atomic<std::uint64_t> seedsHandedOut { 0 };
    const auto serial = seedsHandedOut.fetch_add (1, std::memory_order_relaxed);
    // The odd multiplier is one-to-one modulo 2^64, keeping serials distinct.
    return serial * 0x9e3779b97f4a7c15u ^ static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (owner));
}

} // namespace halcyra
