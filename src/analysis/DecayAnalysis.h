#pragma once

#include <cstddef>
#include <vector>

namespace halcyra
{

// Measurements of a reverb's impulse response, for the renderer's analysis and the core's tests. Each
// function takes single- or double-precision samples.

/// Reverberation times in seconds, each NaN when the decay curve does not fall through its range.
struct DecayTimes
{
    double edt;  ///< early decay time: the fit from 0 to -10 dB, times 6
    double t20;  ///< the fit from -5 to -25 dB, times 3
    double t30;  ///< the fit from -5 to -35 dB, times 2
};

/** Schroeder backward integration: for every sample, the energy still to come from it on, in dB relative
    to the whole response's energy (0 dB at sample 0, falling to the last sample's share). Silence after the
    last non-zero sample reads -300 dB.
*/
template <typename Sample>
std::vector<double> energyDecayCurve (const Sample* response, std::size_t length);

/** Where the response starts: the first sample whose energy comes within 20 dB of the strongest sample's,
    so a pre-delay does not count as decay. 0 for silence.
*/
template <typename Sample>
std::size_t findOnset (const Sample* response, std::size_t length);

/** The decay time of a least-squares line through the curve from where it first falls to upperDb to where
    it first falls to lowerDb, both searched from `onset` on, extrapolated to 60 dB. NaN if the curve never
    reaches lowerDb or the stretch is shorter than three samples.
*/
double fitDecayTime (const std::vector<double>& curveDb, std::size_t onset, double sampleRate,
                     double upperDb, double lowerDb);

/// EDT, T20 and T30 of one channel's impulse response.
template <typename Sample>
DecayTimes measureDecay (const Sample* response, std::size_t length, double sampleRate);

/// Normalised correlation of two signals over [from, to), in -1..1; 0 if either is silent there.
template <typename Sample>
double correlation (const Sample* a, const Sample* b, std::size_t from, std::size_t to);

} // namespace halcyra
