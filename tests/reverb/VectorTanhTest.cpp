#include "LaneEntryPoints.h"

#include "reverb/lanes/DoublePair.h"
#include "reverb/lanes/VectorTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace halcyra
{
namespace
{

/// tanh of x in lane 2 of the kernels' four-at-a-time form, with other values beside it.
double tanhOf (const test::LaneEntryPoints& lanes, double x)
{
    const double in[4] { 0.3, -7.0, x, 1e-3 };
    double out[4];
    lanes.tanh4 (in, out);
    return out[2];
}

/// The error in units of the last place of the correctly rounded value (long double stands in for it).
double ulpError (double computed, double x)
{
    const long double exact = std::tanh (static_cast<long double> (x));
    const double rounded = static_cast<double> (exact);
    const double ulp = std::nextafter (std::fabs (rounded), std::numeric_limits<double>::infinity()) - std::fabs (rounded);
    return static_cast<double> (std::fabs (static_cast<long double> (computed) - exact) / ulp);
}

// Small arguments (where 1 - 2 / (exp(2x) + 1) would cancel), the bend, the saturating range and where
// it reaches 1: within 4 ulp everywhere, whether mulAdd rounds once (AVX2) or twice.
TEST (VectorTanh, IsWithinFourUlpOfTheExactValue)
{
    const struct { double from, to; } ranges[] = { { 1e-300, 1e-6 }, { 1e-6, 0.35 }, { 0.35, 3.0 }, { 3.0, 25.0 } };
    for (const auto& lanes : test::laneEntryPointsOfThisCpu())
        for (const auto& range : ranges)
        {
            constexpr int steps = 20000;
            const double ratio = std::pow (range.to / range.from, 1.0 / steps);
            double worst = 0.0;
            for (double x = range.from; x <= range.to; x *= ratio)
                for (const double signed_ : { x, -x })
                    worst = std::max (worst, ulpError (tanhOf (lanes, signed_), signed_));
            EXPECT_LE (worst, 4.0) << lanes.name << " over [" << range.from << ", " << range.to << "]";
        }
}

TEST (VectorTanh, KeepsSignsSaturatesAndPassesNaN)
{
    for (const auto& lanes : test::laneEntryPointsOfThisCpu())
    {
        EXPECT_EQ (tanhOf (lanes, 20.0), 1.0) << lanes.name;
        EXPECT_EQ (tanhOf (lanes, -1.0e300), -1.0) << lanes.name;
        EXPECT_EQ (tanhOf (lanes, std::numeric_limits<double>::infinity()), 1.0) << lanes.name;
        EXPECT_EQ (tanhOf (lanes, -std::numeric_limits<double>::infinity()), -1.0) << lanes.name;
        EXPECT_TRUE (std::signbit (tanhOf (lanes, -0.0))) << lanes.name;
        EXPECT_EQ (tanhOf (lanes, 0.0), 0.0) << lanes.name;
        EXPECT_TRUE (std::isnan (tanhOf (lanes, std::numeric_limits<double>::quiet_NaN()))) << lanes.name;
    }

    const auto pair = vectorTanh (DoublePair (0.5, -2.0));
    EXPECT_EQ (pair.first(), vectorTanh (DoublePair (0.5)).first()) << "lanes are independent";
    EXPECT_EQ (pair.second(), vectorTanh (DoublePair (-2.0)).first());
}

} // namespace
} // namespace halcyra
