/*
 * Turns an impulse response into decay times by backward integration. The squared samples are
 * summed from the end to give the energy still to come at each sample, expressed in dB relative to
 * the total, and a straight line fitted to a stretch of that curve is extrapolated to a 60 dB
 * fall. The onset is found on the raw response, and the fit starts its search there, so leading
 * silence does not count as decay. A stretch that cannot be measured yields NaN rather than an
 * error.
 */
#include "render/DecayAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halcyra::render
{
namespace
{
    // Stands in for the logarithm of zero where no energy remains, far below any level the fits
    // look for.
    constexpr double silenceDb = -300.0;
    constexpr double notMeasured = std::numeric_limits<double>::quiet_NaN();

    std::size_t firstIndexAtOrBelow (const std::vector<double>& curve, std::size_t from, double levelDb)
    {
        const auto found = std::find_if (curve.begin() + (std::ptrdiff_t) std::min (from, curve.size()), curve.end(),
                                         [levelDb] (double value) { return value <= levelDb; });
        return (std::size_t) (found - curve.begin());
    }
} // namespace

std::vector<double> energyDecayCurve (const float* response, std::size_t length)
{
    std::vector<double> curve (length, silenceDb);
    std::vector<double> remaining (length);
    double energy = 0.0;

    // Running backwards makes each entry the sum of its own square and all later ones, in a single
    // pass. The response 2, 1 gives 5 then 1, so the second sample sits at 10 log10(1/5), about -7
    // dB.
    for (auto i = length; i-- > 0;)
    {
        energy += (double) response[i] * (double) response[i];
        remaining[i] = energy;
    }

    if (energy > 0.0)
        for (std::size_t i = 0; i < length; ++i)
            if (remaining[i] > 0.0)
                curve[i] = 10.0 * std::log10 (remaining[i] / energy);

    return curve;
}

std::size_t findOnset (const float* response, std::size_t length)
{
    float peak = 0.0f;

    for (std::size_t i = 0; i < length; ++i)
        peak = std::max (peak, std::abs (response[i]));

    const auto threshold = peak * 0.1f; // -20 dB in amplitude

    for (std::size_t i = 0; i < length; ++i)
        if (peak > 0.0f && std::abs (response[i]) >= threshold)
            return i;

    return 0;
}

double fitDecayTime (const std::vector<double>& curveDb, std::size_t onset, double sampleRate,
                     double upperDb, double lowerDb)
{
    const auto first = firstIndexAtOrBelow (curveDb, onset, upperDb);
    const auto last = firstIndexAtOrBelow (curveDb, first, lowerDb);

    // Demands at least three points and a curve that really reaches lowerDb. An empty or silent
    // response ends here too, as does a recording cut off too early.
    if (last >= curveDb.size() || last < first + 2)
        return notMeasured;

    // Least squares in sample units around the stretch's centre, which keeps the sums well conditioned.
    const auto count = (double) (last - first + 1);
    const auto centre = 0.5 * (double) (first + last);
    double meanLevel = 0.0;

    for (auto i = first; i <= last; ++i)
        meanLevel += curveDb[i];

    meanLevel /= count;
    double covariance = 0.0, variance = 0.0;

    for (auto i = first; i <= last; ++i)
    {
        // Offsets from the centre sum to zero, so the slope is simply covariance over variance.
        const auto x = (double) i - centre;
        covariance += x * (curveDb[i] - meanLevel);
        variance += x * x;
    }

    const auto slopeDbPerSecond = covariance / variance * sampleRate;
    // A slope of -48 dB per second gives 60 / 48 = 1.25 s. A flat or rising line has no decay
    // time.
    return slopeDbPerSecond < 0.0 ? -60.0 / slopeDbPerSecond : notMeasured;
}

DecayTimes measureDecay (const float* response, std::size_t length, double sampleRate)
{
    const auto curve = energyDecayCurve (response, length);
    const auto onset = findOnset (response, length);

    // With an upper level of 0 dB the first fit begins at the onset itself; the other two skip the
    // first 5 dB. All three extrapolate to 60 dB.
    return { fitDecayTime (curve, onset, sampleRate, 0.0, -10.0),
             fitDecayTime (curve, onset, sampleRate, -5.0, -25.0),
             fitDecayTime (curve, onset, sampleRate, -5.0, -35.0) };
}

double correlation (const float* a, const float* b, std::size_t from, std::size_t to)
{
    double cross = 0.0, energyA = 0.0, energyB = 0.0;

    for (auto i = from; i < to; ++i)
    {
        cross += (double) a[i] * (double) b[i];
        energyA += (double) a[i] * (double) a[i];
        energyB += (double) b[i] * (double) b[i];
    }

    // Normalising by both energies keeps the result within -1 to 1 whatever the gains. A silent
    // signal or an empty range gives 0 instead of a division by zero.
    return energyA > 0.0 && energyB > 0.0 ? cross / std::sqrt (energyA * energyB) : 0.0;
}

} // namespace halcyra::render
