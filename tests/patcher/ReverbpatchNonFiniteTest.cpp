// Values that are no numbers, or too large to be one, sent through the patch's messages: they must never
// reach a filter, ramp or the tank, where a NaN or an infinity would stick for good.

#include "PatchRig.h"
#include "../common/PatchTagNames.h"

#include "patcher/ReverbParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace halcyra
{
namespace
{

using Limits = std::numeric_limits<double>;

const MessageTag valin = tagOf ("valin");
const MessageTag format = tagOf ("format");

constexpr double nonFinite[] = { Limits::quiet_NaN(), -Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity() };

// The top-level boxes whose range clamps an infinity to one of its ends.
const std::set<std::string> rangedBoxes = {
    "number_obj-6", "number_obj-20", "number_obj-24", "number_obj-35", "number_obj-43", "number_obj-50",
    "number_obj-68", "number_obj-87", "number_obj-103", "number_obj-105", "number_obj-120", "number_obj-139",
};

/// Wet output of noise, both channels one after the other, over a few blocks and the start of the tail.
std::vector<double> renderNoise (test::PatchRig& rig, int blocks)
{
    std::vector<double> out;
    std::uint32_t state = 1;
    for (int block = 0; block < blocks; ++block)
    {
        for (std::size_t i = 0; i < rig.blockSize; ++i)
        {
            state = state * 1664525u + 1013904223u;
            rig.left[i] = rig.right[i] = (state >> 8) * (1.0 / 16777216.0) - 0.5;
        }
        rig.render (rig.blockSize);
        out.insert (out.end(), rig.left.begin(), rig.left.end());
        out.insert (out.end(), rig.right.begin(), rig.right.end());
    }
    return out;
}

std::size_t firstNonFinite (const std::vector<double>& samples)
{
    for (std::size_t i = 0; i < samples.size(); ++i)
        if (! std::isfinite (samples[i]))
            return i;
    return samples.size();
}

/// A patch at full mix whose blocks go through every stage, so a poisoned one shows in the output.
struct WetRig : test::PatchRig
{
    WetRig() : PatchRig (44100.0, 256) { patch.setParameterValue (param::mix, 100.0, 0.0); }
};

TEST (ReverbpatchNonFinite, ValinOfNoNumberChangesNothingAndAnInfinityClampsOnlyWhereABoxHasARange)
{
    WetRig reference;
    const auto expected = renderNoise (reference, 4);
    ASSERT_EQ (firstNonFinite (expected), expected.size());

    for (const char* object : test::patchObjectNames)
        for (const double value : nonFinite)
        {
            SCOPED_TRACE (std::string (object) + " <- " + std::to_string (value));
            WetRig rig;
            rig.engine.clearRecords();
            rig.patch.onNumberMessage (valin, tagOf (object), 0.0, value);
            EXPECT_TRUE (rig.engine.notices.empty());
            const auto out = renderNoise (rig, 4);

            EXPECT_EQ (firstNonFinite (out), out.size());
            if (std::isnan (value) || rangedBoxes.count (object) == 0)
                EXPECT_EQ (out, expected);
        }
}

TEST (ReverbpatchNonFinite, TheFuzzersCaseAtAnOddRateStaysFinite)
{
    // Found by fuzzing: a high cut gliding towards NaN after an empty first block.
    test::PatchRig rig (8005.6, 2795);
    rig.render (0);
    rig.patch.onNumberMessage (valin, tagOf ("HighCut~/number_obj-37"), 0.0, Limits::quiet_NaN());
    const auto out = renderNoise (rig, 2);
    EXPECT_EQ (firstNonFinite (out), out.size());
}

TEST (ReverbpatchNonFinite, FormatOfNoNumberKeepsTheFormat)
{
    WetRig rig;
    for (const double value : nonFinite)
        for (const char* object : test::patchObjectNames)
            rig.patch.onNumberMessage (format, tagOf (object), 0.0, value);

    // Infinities clamp to a format; NaN names none. Every box still passes values on.
    rig.patch.onNumberMessage (valin, tagOf ("number_obj-20"), 0.0, 50.0);
    const auto out = renderNoise (rig, 2);
    EXPECT_EQ (firstNonFinite (out), out.size());
    EXPECT_DOUBLE_EQ (ReverbpatchProbe::tank (rig.patch).size, 1.1);
}

TEST (ReverbpatchNonFinite, AfterAnyFloodOfExtremeValuesAResetBringsFiniteOutputBack)
{
    // Finite extremes too: a level box without a range turns 1e300 dB into an infinite gain.
    constexpr double extremes[] = { Limits::quiet_NaN(), Limits::infinity(), -Limits::infinity(), Limits::max(),
                                    Limits::lowest(), 1.0e300, -1.0e300, -6000.0, 6000.0 };
    WetRig rig;
    for (const double value : extremes)
    {
        for (const char* object : test::patchObjectNames)
            rig.patch.onNumberMessage (valin, tagOf (object), 0.0, value);
        renderNoise (rig, 1);
    }

    rig.patch.reset();

    const auto out = renderNoise (rig, 4);
    EXPECT_EQ (firstNonFinite (out), out.size());
}

} // namespace
} // namespace halcyra
