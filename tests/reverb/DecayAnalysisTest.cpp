/*
 * Checks measured decay times, the energy decay curve and the correlation of two signals against
 * inputs whose answers are known beforehand. One generator supplies decaying noise to the table of
 * decay cases, the curve test and the correlation test, while constant and silent buffers cover
 * ranges that cannot be measured.
 */
#include "analysis/DecayAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace halcyra
{
namespace
{

/// Noise whose level falls 60 dB in `decaySeconds`, after `silenceSeconds` of silence, lasting until it
/// is 150 dB down, so truncation does not bend the curve.
std::vector<float> makeExponentialDecay (double decaySeconds, double sampleRate, double silenceSeconds)
{
    // The fixed seed gives every call the same noise sequence; the shifted comparison in the
    // correlation test depends on this.
    std::mt19937 generator (7);
    std::normal_distribution<float> noise;
    const auto silence = (std::size_t) (silenceSeconds * sampleRate);
    const auto decayLength = (std::size_t) (2.5 * decaySeconds * sampleRate);
    std::vector<float> response (silence + decayLength, 0.0f);

    // The factor scales amplitude, so 60 dB is a factor of 1000: at i = decaySeconds * sampleRate
    // the exponent is -3.
    for (std::size_t i = 0; i < decayLength; ++i)
        response[silence + i] = noise (generator) * (float) std::pow (10.0, -3.0 * (double) i / sampleRate / decaySeconds);

    return response;
}

struct DecayCase
{
    double decaySeconds;
    double sampleRate;
    double preDelaySeconds;
};

class ExponentialDecay : public ::testing::TestWithParam<DecayCase> {};

TEST_P (ExponentialDecay, MeasuresItsKnownDecayTimeWithinTwoPercent)
{
    const auto [decaySeconds, sampleRate, preDelaySeconds] = GetParam();
    const auto response = makeExponentialDecay (decaySeconds, sampleRate, preDelaySeconds);
    const auto times = measureDecay (response.data(), response.size(), sampleRate);

    // The tolerance scales with the decay: 8 ms at 0.4 s, 30 ms at 1.5 s.
    EXPECT_NEAR (times.edt, decaySeconds, 0.02 * decaySeconds);
    EXPECT_NEAR (times.t20, decaySeconds, 0.02 * decaySeconds);
    EXPECT_NEAR (times.t30, decaySeconds, 0.02 * decaySeconds);
}

INSTANTIATE_TEST_SUITE_P (Table, ExponentialDecay, ::testing::Values (
    DecayCase { 0.4, 44100.0, 0.0 },
    DecayCase { 1.5, 48000.0, 0.0 },
    DecayCase { 1.5, 48000.0, 0.25 },  // a pre-delay must not count as decay
    DecayCase { 3.0, 96000.0, 0.02 }));

TEST (EnergyDecayCurve, StartsAtZeroDecibelsAndNeverRises)
{
    const auto response = makeExponentialDecay (0.5, 8000.0, 0.1);
    const auto curve = energyDecayCurve (response.data(), response.size());

    // Must stop the test on a mismatch, since front() and the loop below rely on a filled curve.
    ASSERT_EQ (curve.size(), response.size());
    EXPECT_NEAR (curve.front(), 0.0, 1e-9);

    for (std::size_t i = 1; i < curve.size(); ++i)
        ASSERT_LE (curve[i], curve[i - 1]) << "at sample " << i;
}

TEST (DecayTimes, AreNotMeasuredWhereTheCurveStopsShortOfTheirRange)
{
    // 100 equal samples: the curve ends at -20 dB, so EDT exists but T20 and T30 do not.
    const std::vector<float> flat (100, 0.5f);
    const auto times = measureDecay (flat.data(), flat.size(), 1000.0);

    // EDT needs only the first 10 dB of fall, whereas T20 reaches down to -25 dB and T30 to -35
    // dB.
    EXPECT_FALSE (std::isnan (times.edt));
    EXPECT_TRUE (std::isnan (times.t20));
    EXPECT_TRUE (std::isnan (times.t30));

    const std::vector<float> silence (100, 0.0f);
    EXPECT_TRUE (std::isnan (measureDecay (silence.data(), silence.size(), 1000.0).edt));
}

TEST (Correlation, IsOneForEqualMinusOneForInvertedAndZeroForSilentSignals)
{
    const auto a = makeExponentialDecay (0.5, 8000.0, 0.0);
    auto inverted = a;
    for (auto& x : inverted)
        x = -x;
    const std::vector<float> silence (a.size(), 0.0f);

    EXPECT_NEAR (correlation (a.data(), a.data(), 0, a.size()), 1.0, 1e-9);
    EXPECT_NEAR (correlation (a.data(), inverted.data(), 0, a.size()), -1.0, 1e-9);
    // Silence has no energy to normalise by; a NaN from 0 / 0 would fail this exact comparison.
    EXPECT_EQ (correlation (a.data(), silence.data(), 0, a.size()), 0.0);

    const auto other = makeExponentialDecay (0.5, 8000.0, 0.001); // the same noise, shifted by 8 samples
    // The buffer is 8 samples longer than a, so a.size() samples can be read from both.
    EXPECT_LT (std::abs (correlation (a.data(), other.data(), 0, a.size())), 0.1);
}

} // namespace
} // namespace halcyra
