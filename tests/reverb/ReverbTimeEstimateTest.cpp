// The tank's own reverb-time estimate against the decay measured on the impulse response of the diffuser and
// the tank. The estimate models the loop as a gain of 0.93 * feedback every 0.45 * size seconds and leaves
// out the damping, the all-passes and the bass band, so it reads short of the measured T30 by an amount that
// depends on the feedback and hardly on the size.

#include "ReverbTestRig.h"

#include "analysis/DecayAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>

namespace halcyra
{
namespace
{

constexpr double sampleRate = 48000.0;
constexpr std::size_t settleSamples = 150000; // the size slews within 1e-30 of their target

struct DecayCase
{
    double feedback;  ///< the tank's feedback control
    double size;      ///< the size multiplier of both blocks
    double lowestRatio, highestRatio;  ///< the band of estimate / measured T30
};

// The host's decay of 10, 25, 50, 75 and 90 % gives the feedbacks below, its size of 10, 30, 50 and 100 %
// the sizes. Measured ratios: 0.67-0.68 at decay 10 %, 0.81-0.83 at 25 %, 0.87-0.88 at 50 % (5.10 s against
// 5.8 s at the defaults), 0.79-0.80 at 75 %, 0.58 at 90 %.
constexpr DecayCase decayCases[] = {
    { 0.19, 0.38, 0.64, 0.71 },  { 0.19, 1.1, 0.64, 0.71 },
    { 0.325, 0.38, 0.78, 0.86 }, { 0.325, 2.0, 0.78, 0.86 },
    { 0.55, 0.38, 0.84, 0.91 },  { 0.55, 1.1, 0.84, 0.91 },  { 0.55, 2.0, 0.84, 0.91 },
    { 0.775, 0.38, 0.76, 0.83 }, { 0.775, 0.74, 0.76, 0.83 },
    { 0.91, 0.38, 0.55, 0.62 },
};

TEST (ReverbTimeEstimate, ReadsShortOfTheMeasuredT30WithinTheBandOfItsFeedback)
{
    for (const auto& c : decayCases)
    {
        SCOPED_TRACE (testing::Message() << "feedback " << c.feedback << ", size " << c.size);

        // The other controls as the plug-in's defaults set them.
        auto diffuser = DiffuserControls::atDefaultParameters();
        diffuser.size = c.size;
        diffuser.allpassGain = 0.745;
        auto tank = TankControls::atDefaultParameters();
        tank.size = c.size;
        tank.feedback = c.feedback;
        tank.bassMult = 1.0;

        test::ReverbRig rig { sampleRate };
        std::vector<double> rt60;
        rig.runTank (rig.runDiffuser (test::Stereo (settleSamples), diffuser), tank, &rt60);
        const double estimate = rt60.back();

        // Twice the estimate keeps the end of the recording from bending the decay curve over the T30 range.
        const auto length = static_cast<std::size_t> (2.0 * estimate * sampleRate);
        const auto response = rig.runTank (rig.runDiffuser (test::impulse (length, 0, true, true), diffuser), tank);

        for (const auto* channel : { &response.left, &response.right })
        {
            const auto measured = measureDecay (channel->data(), length, sampleRate);
            ASSERT_FALSE (std::isnan (measured.t30));
            EXPECT_GE (estimate / measured.t30, c.lowestRatio) << estimate << " s against " << measured.t30 << " s";
            EXPECT_LE (estimate / measured.t30, c.highestRatio) << estimate << " s against " << measured.t30 << " s";
        }
    }
}

} // namespace
} // namespace halcyra
