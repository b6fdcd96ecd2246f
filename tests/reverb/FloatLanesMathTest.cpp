#include "reverb/lanes/FloatLanes.h"
#include "reverb/lanes/FloatLanesMath.h"
#include "reverb/lanes/UniformLanes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace halcyra
{
namespace
{
constexpr int width = FloatLanes::width;

/// Distance in representable floats between two finite floats of the same sign.
std::int64_t ulpsBetween (float a, float b)
{
    std::int32_t ia, ib;
    std::memcpy (&ia, &a, sizeof a);
    std::memcpy (&ib, &b, sizeof b);
    return std::llabs ((std::int64_t) ia - (std::int64_t) ib);
}

/// The function on every lane of a vector, lane by lane.
template <class Function>
std::array<float, width> onLanes (Function&& function, const std::array<float, width>& x)
{
    std::array<float, width> result;
    function (FloatLanes::load (x.data())).store (result.data());
    return result;
}

// The worst error over a dense sweep of the range each function is used on (and beyond it for tanh,
// whose tails must saturate cleanly).
TEST (FloatLanesMath, ExpAndTanhStayWithinAFewUnitsInTheLastPlace)
{
    const struct
    {
        const char* what;
        FloatLanes (*lanes) (FloatLanes);
        float (*reference) (float);
        float from, to;
        std::int64_t ulps;
    } cases[] = {
        { "exp", expLanes<FloatLanes>, [] (float x) { return std::exp (x); }, -87.0f, 88.0f, 2 },
        { "tanh", tanhLanes<FloatLanes>, [] (float x) { return std::tanh (x); }, -12.0f, 12.0f, 3 },
        { "tanh near 0", tanhLanes<FloatLanes>, [] (float x) { return std::tanh (x); }, -1.0e-3f, 1.0e-3f, 1 },
    };

    for (const auto& c : cases)
    {
        std::int64_t worst = 0;
        constexpr int points = 400000;

        for (int i = 0; i < points; i += width)
        {
            std::array<float, width> x;

            for (int lane = 0; lane < width; ++lane)
                x[(size_t) lane] = c.from + (c.to - c.from) * (float) (i + lane) / (float) points;

            const auto y = onLanes (c.lanes, x);

            for (int lane = 0; lane < width; ++lane)
                worst = std::max (worst, ulpsBetween (y[(size_t) lane], c.reference (x[(size_t) lane])));
        }

        EXPECT_LE (worst, c.ulps) << c.what;
    }

    EXPECT_EQ (onLanes (tanhLanes<FloatLanes>, { 50.0f })[0], 1.0f);
    EXPECT_EQ (onLanes (tanhLanes<FloatLanes>, { -1.0e30f })[0], -1.0f);
}

TEST (FloatLanesMath, RoundingTakesHalvesAwayFromZero)
{
    const float cases[] = { 0.5f, -0.5f, 1.5f, -2.5f, 0.49999997f, -0.49999997f, 8191.5f, -8191.5f, 8192.0f,
                            3.0000002f, -7.4999995f, 1.0e-30f, 1234.5001f };

    // The reference is worked out here rather than taken from std::round: the C library Wine gives the
    // Windows build rounds 0.49999997 to 1.
    const auto halfAwayFromZero = [] (float x)
    {
        const auto whole = std::trunc (static_cast<double> (x));
        return static_cast<float> (std::abs (x - whole) >= 0.5 ? whole + std::copysign (1.0, x) : whole);
    };

    for (const auto x : cases)
        EXPECT_EQ (onLanes (roundHalfAway<FloatLanes>, { x })[0], halfAwayFromZero (x)) << x;

    // Every half the quantiser meets and its nearest neighbours, where an addition that rounds up shows;
    // every float around 1/2, where the binades below it have the finest steps; and the largest magnitudes.
    const auto checkAround = [&] (float centre, int neighbours) {
        auto below = centre, above = centre;

        for (int i = 0; i <= neighbours; ++i, below = std::nextafter (below, 0.0f), above = std::nextafter (above, 1.0e9f))
            for (const auto x : { below, above, -below, -above })
                ASSERT_EQ (onLanes (roundHalfAway<FloatLanes>, { x })[0], halfAwayFromZero (x)) << x;
    };

    for (int whole = 0; whole <= 8192; ++whole)
    {
        checkAround ((float) whole + 0.5f, 4);
        checkAround ((float) whole, 4);
    }

    checkAround (0.5f, 1 << 20);
    checkAround (4194303.5f, 4);
    checkAround (8388607.5f, 1);
}

TEST (UniformLanes, DrawsAreUniformInTheUnitIntervalAndUncorrelated)
{
    UniformState state (42);
    UniformLanes<FloatLanes> source (state);
    constexpr int numBins = 64, numDraws = 1 << 20;
    std::vector<double> bins (numBins, 0.0);
    double sum = 0, squares = 0, lagged = 0, previous = 0;

    for (int i = 0; i < numDraws; i += width)
    {
        std::array<float, width> draws;
        (source.nextCentred() + FloatLanes (0.5f)).store (draws.data());

        for (const auto u : draws)
        {
            ASSERT_GE (u, 0.0f);
            ASSERT_LT (u, 1.0f);
            const auto centred = (double) u - 0.5;
            sum += centred;
            squares += centred * centred;
            lagged += centred * previous;
            previous = centred;
            bins[(size_t) (u * numBins)] += 1.0;
        }
    }

    EXPECT_NEAR (sum / numDraws, 0.0, 0.002);
    EXPECT_NEAR (squares / numDraws, 1.0 / 12.0, 0.001);
    EXPECT_NEAR (lagged / squares, 0.0, 0.005);

    double chiSquare = 0.0;
    const auto expected = (double) numDraws / numBins;

    for (const auto count : bins)
        chiSquare += (count - expected) * (count - expected) / expected;

    // 63 degrees of freedom: 103.4 is the 0.1 % point.
    EXPECT_LT (chiSquare, 103.4);
}

TEST (UniformLanes, DistinctSeedsGiveDistinctStreams)
{
    const int owner = 0;
    const auto firstSeed = UniformState::distinctSeed (&owner);
    const auto secondSeed = UniformState::distinctSeed (&owner);
    EXPECT_NE (firstSeed, secondSeed);

    UniformState firstState (firstSeed), secondState (secondSeed);
    UniformLanes<FloatLanes> first (firstState), second (secondState);
    int equal = 0;

    for (int i = 0; i < 1000; ++i)
    {
        std::array<float, width> a, b;
        first.nextCentred().store (a.data());
        second.nextCentred().store (b.data());
        equal += a == b ? 1 : 0;
    }

    EXPECT_LT (equal, 10);
}
} // namespace
} // namespace halcyra
