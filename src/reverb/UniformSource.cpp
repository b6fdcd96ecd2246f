/*
 * Spreads one 64-bit seed over the four lanes' xoshiro128+ states and hands out seeds. The public
 * constructor expands the seed into SeedWords, then delegates to the private one, which loads one
 * vector per state element.
 */
#include "reverb/UniformSource.h"

#include <atomic>
#include <cstddef>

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

/// Sixteen state words, four per lane; splitmix64 never yields four zero words in a row.
struct UniformSource::SeedWords
{
    explicit SeedWords (std::uint64_t seed) noexcept
    {
        for (std::size_t i = 0; i < 16; i += 2)
        {
            const auto word = splitMix64 (seed);
            words[i] = static_cast<std::uint32_t> (word);
            words[i + 1] = static_cast<std::uint32_t> (word >> 32);
        }
    }

    // Gathers one state element across the lanes: element 2 takes words 2, 6, 10 and 14, since
    // each lane owns four consecutive words.
    UintLanes lanes (std::size_t element) const noexcept
    {
        return { words[element], words[4 + element], words[8 + element], words[12 + element] };
    }

    std::uint32_t words[16];
};

UniformSource::UniformSource (std::uint64_t seed) noexcept : UniformSource (SeedWords (seed)) {}

UniformSource::UniformSource (const SeedWords& words) noexcept
    : s0 (words.lanes (0)), s1 (words.lanes (1)), s2 (words.lanes (2)), s3 (words.lanes (3))
{
}

std::uint64_t UniformSource::distinctSeed (const void* owner) noexcept
{
    static std::atomic<std::uint64_t> seedsHandedOut { 0 };
    const auto serial = seedsHandedOut.fetch_add (1, std::memory_order_relaxed);
    // The odd multiplier is invertible modulo 2^64, so different serials give different products;
    // serial 0 leaves the owner's address bits alone.
    return serial * 0x9e3779b97f4a7c15u ^ static_cast<std::uint64_t> (reinterpret_cast<std::uintptr_t> (owner));
}

} // namespace halcyra
