#pragma once

#include "reverb/lanes/LaneGeneric.h"
#include "reverb/LfoTaps.h"

#include <array>
#include <cstddef>

namespace halcyra::diffuser
{

constexpr std::size_t linesPerChain = 8;

/// A line's length at size 1 in ms (single-precision values carried as doubles) and its LFO tap.
struct Tap
{
    double nominalMs;
    std::size_t phaseIndex;
};

// The chains use the eight taps in opposite orders, so each tap modulates one line in each.
constexpr std::array<Tap, linesPerChain> chainATaps { {
    { 32.869998931884766, 7 }, { 36.150001525878906, 6 }, { 41.720001220703125, 5 }, { 46.400001525878906, 4 },
    { 52.45000076293945, 3 },  { 57.720001220703125, 2 }, { 65.02999877929688, 1 },  { 73.69000244140625, 0 },
} };
constexpr std::array<Tap, linesPerChain> chainBTaps { {
    { 30.59000015258789, 0 }, { 35.45000076293945, 1 }, { 38.11000061035156, 2 }, { 43.56999969482422, 3 },
    { 49.33000183105469, 4 }, { 55.75, 5 },             { 62.099998474121094, 6 }, { 70.12999725341797, 7 },
} };

constexpr double sizeSlewCoefficient = 5e-4;
constexpr double preDelaySlewCoefficient = 0.002;

/** A modulated all-pass delay in samples, from its tap's modulation and its length at the current size
    (o * nominal), both in ms: on doubles or on lanes of samples (T built from a double, with + and *).
*/
template <class T>
HALCYRA_LANE_GENERIC T delaySamples (T modulationMs, T sizedMs, T sampleRate) noexcept
{
    return (modulationMs + sizedMs) * sampleRate * T (0.001);
}

/// The same at size multiplier o.
template <class T>
HALCYRA_LANE_GENERIC T delaySamples (const Tap& tap, T modulationMs, T o, T sampleRate) noexcept
{
    return delaySamples (modulationMs, o * T (tap.nominalMs), sampleRate);
}

inline double delaySamples (const Tap& tap, const LfoTaps& taps, double o, double sampleRate) noexcept
{
    return delaySamples (tap, taps.ms[tap.phaseIndex], o, sampleRate);
}

constexpr double shortestNominalMs() noexcept
{
    double shortest = chainATaps[0].nominalMs;
    for (const auto* chain : { &chainATaps, &chainBTaps })
        for (const auto& tap : *chain)
            shortest = tap.nominalMs < shortest ? tap.nominalMs : shortest;
    return shortest;
}

constexpr double longestNominalMs() noexcept
{
    double longest = chainATaps[0].nominalMs;
    for (const auto* chain : { &chainATaps, &chainBTaps })
        for (const auto& tap : *chain)
            longest = tap.nominalMs > longest ? tap.nominalMs : longest;
    return longest;
}

} // namespace halcyra::diffuser
