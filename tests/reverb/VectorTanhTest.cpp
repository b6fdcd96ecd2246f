#include "reverb/DoublePair.h"
#include "reverb/VectorTanh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace halcyra
{
namespace
{

double tanhOf (double x)
{
    return vectorTanh (DoublePair (x)).first();
}

/// The error in units of the last place of the correctly rounded value (long double stands in for it).
double ulpError (double x)
{
    const long double exact = std::tanh (static_cast<long double> (x));
    const double rounded = static_cast<double> (exact);
    const double ulp = std::nextafter (std::fabs (rounded), std::numeric_limits<double>::infinity()) - std::fabs (rounded);
    return static_cast<double> (std::fabs (static_cast<long double> (tanhOf (x)) - exact) / ulp);
}

// Small arguments (where 1 - 2 / (exp(2x) + 1) would cancel), the bend, the saturating range and where
// it reaches 1: within 4 ulp everywhere.
TEST (VectorTanh, IsWithinFourUlpOfTheExactValue)
{
    const struct { double from, to; } ranges[] = { { 1e-300, 1e-6 }, { 1e-6, 0.35 }, { 0.35, 3.0 }, { 3.0, 25.0 } };
    for (const auto& range : ranges)
    {
        constexpr int steps = 20000;
        const double ratio = std::pow (range.to / range.from, 1.0 / steps);
        double worst = 0.0;
        for (double x = range.from; x <= range.to; x *= ratio)
            for (const double signed_ : { x, -x })
                worst = std::max (worst, ulpError (signed_));
        EXPECT_LE (worst, 4.0) << "over [" << range.from << ", " << range.to << "]";
    }
}

TEST (VectorTanh, KeepsSignsSaturatesAndPassesNaN)
{
    EXPECT_EQ (tanhOf (20.0), 1.0);
    EXPECT_EQ (tanhOf (-1.0e300), -1.0);
    EXPECT_EQ (tanhOf (std::numeric_limits<double>::infinity()), 1.0);
    EXPECT_EQ (tanhOf (-std::numeric_limits<double>::infinity()), -1.0);
    EXPECT_TRUE (std::signbit (tanhOf (-0.0)));
    EXPECT_EQ (tanhOf (0.0), 0.0);
    EXPECT_TRUE (std::isnan (tanhOf (std::numeric_limits<double>::quiet_NaN())));

    const auto pair = vectorTanh (DoublePair (0.5, -2.0));
    EXPECT_EQ (pair.first(), tanhOf (0.5)) << "lanes are independent";
    EXPECT_EQ (pair.second(), tanhOf (-2.0));
}

} // namespace
} // namespace halcyra
