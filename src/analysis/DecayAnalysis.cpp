/*
 * Turns an impulse response into decay times and compares two signals. measureDecay integrates the
 * squared samples backwards into a dB curve, finds the onset in the raw samples, then fits a line
 * over the same curve for each range. Sums run in double even for float input, and no state is
 * kept between calls.
 */
#include "DecayAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace halcyra
{
namespace
{
    constexpr double silenceDb = -300.0;
    constexpr double notMeasured = std::numeric_limits<double>::quiet_NaN();

    // Returns curve.size() when nothing is low enough, so callers must test for that before
    // indexing. Clamping `from` keeps the start iterator within the curve.
    std::size_t firstIndexAtOrBelow (const std::vector<double>& curve, std::size_t from, double levelDb)
    {
        const auto found = std::find_if (curve.begin() + (std::ptrdiff_t) std::min (from, curve.size()), curve.end(),
                                         [levelDb] (double value) { return value <= levelDb; });
        return (std::size_t) (found - curve.begin());
    }
} // namespace

template <typename Sample>
std::vector<double> energyDecayCurve (const Sample* response, std::size_t length)
{
    std::vector<double> curve (length, silenceDb);
    std::vector<double> remaining (length);
    double energy = 0.0;

    // Testing before decrementing visits length - 1 down to 0 without wrapping the unsigned index,
    // and skips an empty response.
    for (auto i = length; i-- > 0;)
    {
        energy += (double) response[i] * (double) response[i];
        remaining[i] = energy;
    }

    // Samples 3, 1, 0 leave energies 10, 1, 0 and so read 0, -10 and -300 dB.
    if (energy > 0.0)
        for (std::size_t i = 0; i < length; ++i)
            if (remaining[i] > 0.0)
                curve[i] = 10.0 * std::log10 (remaining[i] / energy);

    return curve;
}

template <typename Sample>
std::size_t findOnset (const Sample* response, std::size_t length)
{
    Sample peak = 0;

    for (std::size_t i = 0; i < length; ++i)
        peak = std::max (peak, std::abs (response[i]));

    const auto threshold = peak * Sample (0.1); // -20 dB in amplitude

    for (std::size_t i = 0; i < length; ++i)
        if (peak > 0 && std::abs (response[i]) >= threshold)
            return i;

    return 0;
}

double fitDecayTime (const std::vector<double>& curveDb, std::size_t onset, double sampleRate,
                     double upperDb, double lowerDb)
{
    const auto first = firstIndexAtOrBelow (curveDb, onset, upperDb);
    const auto last = firstIndexAtOrBelow (curveDb, first, lowerDb);

    // Three points or more also keep the variance above zero for the division below.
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
        const auto x = (double) i - centre;
        covariance += x * (curveDb[i] - meanLevel);
        variance += x * x;
    }

    // A slope of -0.00125 dB per sample at 48000 Hz is -60 dB per second, hence 1 second. A flat
    // or rising line gives NaN instead of an infinite or negative time.
    const auto slopeDbPerSecond = covariance / variance * sampleRate;
    return slopeDbPerSecond < 0.0 ? -60.0 / slopeDbPerSecond : notMeasured;
}

template <typename Sample>
DecayTimes measureDecay (const Sample* response, std::size_t length, double sampleRate)
{
    const auto curve = energyDecayCurve (response, length);
    const auto onset = findOnset (response, length);

    // The curve never exceeds 0 dB, so the first fit begins right at the onset.
    return { fitDecayTime (curve, onset, sampleRate, 0.0, -10.0),
             fitDecayTime (curve, onset, sampleRate, -5.0, -25.0),
             fitDecayTime (curve, onset, sampleRate, -5.0, -35.0) };
}

template <typename Sample>
double correlation (const Sample* a, const Sample* b, std::size_t from, std::size_t to)
{
    double cross = 0.0, energyA = 0.0, energyB = 0.0;

    for (auto i = from; i < to; ++i)
    {
        cross += (double) a[i] * (double) b[i];
        energyA += (double) a[i] * (double) a[i];
        energyB += (double) b[i] * (double) b[i];
    }

    // Dividing by both energies cancels gain: doubling `a` doubles cross and quadruples energyA.
    // An empty range gives 0.
    return energyA > 0.0 && energyB > 0.0 ? cross / std::sqrt (energyA * energyB) : 0.0;
}

// The template bodies live in this source file, so another sample type needs its own lines here to
// link.
template std::vector<double> energyDecayCurve (const float*, std::size_t);
template std::vector<double> energyDecayCurve (const double*, std::size_t);
template std::size_t findOnset (const float*, std::size_t);
template std::size_t findOnset (const double*, std::size_t);
template DecayTimes measureDecay (const float*, std::size_t, double);
template DecayTimes measureDecay (const double*, std::size_t, double);
template double correlation (const float*, const float*, std::size_t, std::size_t);
template double correlation (const double*, const double*, std::size_t, std::size_t);

} // namespace halcyra
