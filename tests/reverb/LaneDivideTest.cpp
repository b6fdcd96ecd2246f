#include "LaneEntryPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace halcyra
{
namespace
{

std::uint64_t bitsOf (double x)
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

double fromBits (std::uint64_t bits)
{
    double x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

/// The values whose quotients by 1000, four at a time, differ from the division's in any bit (of those the
/// lanes claim: the AVX2 lanes' normal quotients only).
std::vector<double> mismatches (const test::LaneEntryPoints& lanes, const std::vector<double>& values)
{
    volatile double thousand = 1000.0; // divided at run time, as divpd does it
    std::vector<double> claimed;
    for (const double x : values)
        if (lanes.dividesEveryDouble || std::isnormal (x / thousand))
            claimed.push_back (x);
    while (claimed.size() % 4 != 0)
        claimed.push_back (1.0);

    std::vector<double> wrong;
    for (std::size_t i = 0; i + 4 <= claimed.size(); i += 4)
    {
        double quotients[4];
        lanes.thousandths4 (claimed.data() + i, quotients);
        for (std::size_t k = 0; k < 4; ++k)
            if (bitsOf (quotients[k]) != bitsOf (claimed[i + k] / thousand))
                wrong.push_back (claimed[i + k]);
    }
    return wrong;
}

::testing::AssertionResult dividesExactly (const test::LaneEntryPoints& lanes, const std::vector<double>& values)
{
    const auto wrong = mismatches (lanes, values);
    if (wrong.empty())
        return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << wrong.size() << " of " << values.size() << " differ, such as";
    for (std::size_t i = 0; i < wrong.size() && i < 5; ++i)
    {
        char text[32];
        std::snprintf (text, sizeof text, " %a", wrong[i]);
        failure << text;
    }
    return failure;
}

// A lane type may divide by 1000 with multiplications (the AVX2 lanes do): zeros, the ends of the normal
// range, subnormal quotients, infinities and NaN, in every lane beside ordinary delays, must give the
// division's bits, or the fast paths' delays would drift from the reference path's.
TEST (LaneDivide, EdgeCasesGiveTheDivisionsBits)
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    const double ordinary[4] { 2.4e6, 1.7e7, 48.5, 9.6e7 };
    const double cases[] = {
        0.0, -0.0, 1000.0, -1000.0, 1.0, -3.7, 0.001, 0x1p-10, 1.0e3 * 0x1p40, 3.84e8, 0x1.fffffffffffffp+28,
        0x1p-900, std::nextafter (0x1p-900, 0.0), 0x1p900, std::nextafter (0x1p900, 0.0), -0x1p900,
        0x1.0820f33795c71p-1009, // a normal quotient whose correction would be subnormal
        std::numeric_limits<double>::min(), 1.0e3 * std::numeric_limits<double>::min(), 1.0e-310, -1.0e-310,
        std::numeric_limits<double>::denorm_min(), 0x1p-1074 * 500.0, 0x1p-1074 * 1500.0, 0x1p-1074 * 2500.0,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), infinity, -infinity,
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
        fromBits (0x7FF8000000012345), fromBits (0x7FF0000000000001), // a payload; a signalling NaN
    };
    for (const auto& lanes : test::laneEntryPointsOfThisCpu())
    {
        std::vector<double> quads;
        for (const double x : cases)
            for (std::size_t lane = 0; lane < 4; ++lane)
                for (std::size_t k = 0; k < 4; ++k)
                    quads.push_back (k == lane ? x : ordinary[k]);
        EXPECT_TRUE (dividesExactly (lanes, quads)) << lanes.name;
    }
}

// A quotient is hard to round where it lies near a midpoint of two doubles; some of every 125 consecutive
// inputs come within 1/250 of a unit in the last place of one. Runs of consecutive doubles therefore
// cover them, beside the delays the tank computes (up to two seconds at 192 kHz) and arbitrary bits.
TEST (LaneDivide, RandomValuesGiveTheDivisionsBits)
{
    std::mt19937_64 random (15);
    std::vector<double> tankDelays, anyBits, consecutive;
    std::uniform_real_distribution<double> delay (0.0, 4.0e8);
    for (int i = 0; i < 2000000; ++i)
        tankDelays.push_back (delay (random));
    for (int i = 0; i < 1000000; ++i)
        anyBits.push_back (fromBits (random()));
    for (int run = 0; run < 4000; ++run)
    {
        const double tankRange = delay (random), anywhere = fromBits (random());
        for (double x : { tankRange, anywhere })
            for (int i = 0; i < 128; ++i, x = std::nextafter (x, std::numeric_limits<double>::infinity()))
                consecutive.push_back (x);
    }

    for (const auto& lanes : test::laneEntryPointsOfThisCpu())
    {
        EXPECT_TRUE (dividesExactly (lanes, tankDelays)) << lanes.name << ", the tank's delays";
        EXPECT_TRUE (dividesExactly (lanes, anyBits)) << lanes.name << ", any bits";
        EXPECT_TRUE (dividesExactly (lanes, consecutive)) << lanes.name << ", consecutive doubles";
    }
}

} // namespace
} // namespace halcyra
