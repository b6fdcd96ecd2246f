#include "reverb/DiffuserLayout.h"
#include "reverb/ParamSlew.h"
#include "reverb/TankLayout.h"
#include "reverb/kernels/DelayBounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace halcyra
{
namespace
{

constexpr double sampleRate = 48000.0;
constexpr double samplesPerMs = sampleRate / 1000.0;
constexpr std::size_t blockLength = 1024;

/// The shortest and the longest delay a block reaches, tried sample by sample.
struct Extremes
{
    double shortest = std::numeric_limits<double>::infinity();
    double longest = -std::numeric_limits<double>::infinity();

    void take (double delay)
    {
        shortest = std::min (shortest, delay);
        longest = std::max (longest, delay);
    }
};

/// Every tap at 0 or at the depth, in each of the 256 ways, as the taps' extremes.
std::vector<LfoTaps> extremeTaps (double depthMs)
{
    std::vector<LfoTaps> all;
    for (unsigned pattern = 0; pattern < (1u << LfoTaps::count); ++pattern)
    {
        LfoTaps taps;
        for (std::size_t k = 0; k < LfoTaps::count; ++k)
            taps.ms[k] = (pattern >> k & 1u) != 0 ? depthMs : 0.0;
        all.push_back (taps);
    }
    return all;
}

/** A control (a size, a pre-delay) slewing from `from` toward `to` over a block, with the rise and fall
    coefficients given, and the two ends themselves: a block's values lie between them, and a long enough
    block comes as close to the target as one likes.
*/
std::vector<double> slewedValues (double from, double to, double rise, double fall)
{
    ParamSlew slew;
    slew.jumpTo (from);
    std::vector<double> values { from, to };
    for (std::size_t i = 0; i < blockLength; ++i)
        values.push_back (slew.next (to, to > slew.getValue() ? rise : fall));
    return values;
}

Extremes tankExtremes (const tank::HalfLayout& layout, double from, double to, double depthMs, double fall)
{
    Extremes e;
    const auto sizes = slewedValues (from, to, tank::sizeRiseCoefficient, fall);
    for (const auto& taps : extremeTaps (depthMs))
        for (double size : sizes)
            for (double delay : tank::stepDelays (layout, taps, size, sampleRate))
                e.take (delay);
    return e;
}

Extremes diffuserExtremes (double from, double to, double depthMs)
{
    Extremes e;
    const auto sizes = slewedValues (from, to, diffuser::sizeSlewCoefficient, diffuser::sizeSlewCoefficient);
    for (double modulation : { 0.0, depthMs })
        for (double size : sizes)
            for (const auto* chain : { &diffuser::chainATaps, &diffuser::chainBTaps })
                for (const auto& tap : *chain)
                    e.take (diffuser::delaySamples (tap, modulation, size, sampleRate));
    return e;
}

/// Sizes gliding both ways, at rest, and to or from 0, at no depth and the patch's deepest.
struct Glide
{
    double from, to, depthMs;
};
constexpr Glide glides[] = {
    { 1.0, 1.0, 0.0 }, { 1.0, 1.0, 2.0 },  { 0.2, 2.0, 2.0 }, { 2.0, 0.2, 2.0 },   { 0.0, 1.0, 0.0 },
    { 1.0, 0.0, 2.0 }, { 6.0, 9.0, 2.0 },  { 9.0, 6.0, 0.0 }, { 7.5, 7.6, 2.0 },   { 0.05, 0.06, 2.0 },
};

// A proof must hold wherever it says so. The upper bound must also say so wherever the delays keep a
// couple of samples' room: the lines' longest is set just around each glide's own longest delay. (The
// lower bound takes the whole depth off every step, so it only has to hold.)
TEST (DelayBounds, TankHalvesAgainstEverySampleOfTheirGlides)
{
    const std::pair<const tank::HalfLayout*, double> halves[] = { { &tank::leftLayout, tank::leftSizeFallCoefficient },
                                                                  { &tank::rightLayout, tank::sizeRiseCoefficient } };
    for (const auto& [layout, fall] : halves)
        for (const auto& g : glides)
        {
            const auto e = tankExtremes (*layout, g.from, g.to, g.depthMs, fall);
            for (double room : { -0.5, 0.0, 0.5, 2.5, 100.0 })
            {
                const auto where = ::testing::Message() << "from " << g.from << " to " << g.to << ", depth " << g.depthMs
                                                        << ", room " << room;
                const double longest = e.longest + room;
                const bool withinLines = blockDelaysAtMost (tank::longestNominalMs (*layout), g.from, g.to, g.depthMs,
                                                            samplesPerMs, longest);
                EXPECT_EQ (withinLines, room >= 2.5) << where;

                const double shortest = e.shortest - room;
                const bool above = blockDelaysAbove (tank::shortestNominalMs (*layout), g.from, g.to, g.depthMs,
                                                     samplesPerMs, shortest);
                if (above)
                {
                    EXPECT_GT (e.shortest, shortest) << where;
                }
                if (g.depthMs == 0.0 && g.from > 0.0 && g.to > 0.0)
                {
                    EXPECT_EQ (above, room >= 2.5) << where;
                }
            }
        }
}

TEST (DelayBounds, DiffuserLinesAgainstTheirGlides)
{
    for (const auto& g : glides)
    {
        const auto e = diffuserExtremes (g.from, g.to, g.depthMs);
        for (double room : { -0.5, 0.0, 0.5, 2.5, 100.0 })
        {
            const auto where = ::testing::Message() << "from " << g.from << " to " << g.to << ", depth " << g.depthMs
                                                    << ", room " << room;
            EXPECT_EQ (blockDelaysAtMost (diffuser::longestNominalMs(), g.from, g.to, g.depthMs, samplesPerMs,
                                          e.longest + room),
                       room >= 2.5)
                << where;
            // The lower bound takes the whole depth off, though a diffuser tap only adds: it only has to hold.
            const bool above = blockDelaysAbove (diffuser::shortestNominalMs(), g.from, g.to, g.depthMs, samplesPerMs,
                                                 e.shortest - room);
            if (above)
            {
                EXPECT_GT (e.shortest, e.shortest - room) << where;
            }
            if (g.depthMs == 0.0 && g.from > 0.0 && g.to > 0.0)
            {
                EXPECT_EQ (above, room >= 2.5) << where;
            }
        }
    }
}

// Controls that bound nothing prove nothing, however long the lines.
TEST (DelayBounds, NoProofForNonFiniteOrNegativeControls)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Glide unbounded[] = {
        { nan, 1.0, 1.0 }, { 1.0, nan, 1.0 }, { 1.0, 1.0, nan }, { inf, 1.0, 1.0 }, { 1.0, inf, 1.0 },
        { 1.0, 1.0, inf }, { -inf, 1.0, 1.0 }, { -0.1, 1.0, 1.0 }, { 1.0, -0.1, 1.0 }, { 1.0, 1.0, -0.1 },
    };
    constexpr double lines = 1.0e300;
    for (const auto& g : unbounded)
    {
        const auto where = ::testing::Message() << "from " << g.from << " to " << g.to << ", depth " << g.depthMs;
        EXPECT_FALSE (blockDelaysAtMost (1.0, g.from, g.to, g.depthMs, samplesPerMs, lines)) << where;
        EXPECT_FALSE (blockDelaysAbove (1.0, g.from, g.to, g.depthMs, samplesPerMs, -lines)) << where;
    }
}

} // namespace
} // namespace halcyra
