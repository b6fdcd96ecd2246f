/*
 * Feeds each case to the two-lane clip as x beside -x and requires both lanes to match the scalar
 * clip bit for bit, signed zeros, NaNs and subnormals included.
 */
#include "patcher/OutputClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace halcyra
{
namespace
{

// Compares the bytes, because == would take 0.0 and -0.0 as equal and a NaN as unequal to itself.
bool sameBits (double a, double b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

TEST (OutputClip, BothLanesClipAsTheScalarDoes)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double cases[] = { 0.3, -0.7, 1.0, -1.0, 1.5, -1.5, 0.0, -0.0, inf, -inf, nan, -nan, 1e-310 };

    for (const double x : cases)
    {
        const double scalar = outputClip (x);
        const DoublePair pair = outputClip (DoublePair (x, -x));
        EXPECT_TRUE (sameBits (pair.first(), scalar)) << x;
        EXPECT_TRUE (sameBits (pair.second(), outputClip (-x))) << -x;
    }

    EXPECT_EQ (outputClip (1.5), 1.0);
    EXPECT_EQ (outputClip (-inf), -1.0);
    EXPECT_TRUE (std::isnan (outputClip (nan)));
}

} // namespace
} // namespace halcyra
