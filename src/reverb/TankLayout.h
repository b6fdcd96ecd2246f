#pragma once

#include "reverb/LfoTaps.h"

#include <array>
#include <cstddef>

namespace halcyra::tank
{

enum class StepKind
{
    allpass, ///< TankAllpass on the line
    delay    ///< write, then read
};

/// One step of a half's chain: its line (0 for DL1/dlL1), its nominal length at size 1 and its LFO tap.
struct ChainStep
{
    StepKind kind;
    std::size_t line;
    double gain;
    double nominalMs;
    std::size_t tap;
};

/// The last two all-passes, whose delay is the main all-pass's delay minus that of a shorter virtual line.
struct OffsetStep
{
    std::size_t line;
    double gain;
    double subtractedMs;
    std::size_t tap;
};

struct HalfLayout
{
    std::array<ChainStep, 9> steps; ///< the last one is the main all-pass
    std::array<OffsetStep, 2> offsetSteps;
};

constexpr std::size_t stepCount = 11;
constexpr auto ap = StepKind::allpass;
constexpr auto dl = StepKind::delay;

// The halves differ in the lengths from step 3 on.
constexpr HalfLayout leftLayout {
    { { { ap, 3, 0.3, 8.0, 3 }, { ap, 4, 0.3, 12.0, 4 }, { dl, 5, 0.0, 4.0, 5 }, { dl, 6, 0.0, 17.0, 6 },
        { ap, 9, 0.5, 87.0, 5 }, { ap, 10, 0.25, 62.0, 6 }, { dl, 7, 0.0, 31.0, 7 }, { dl, 8, 0.0, 3.0, 4 },
        { ap, 0, 0.5, 120.0, 0 } } },
    { { { 1, 0.25, 76.0, 1 }, { 2, 0.25, 30.0, 2 } } },
};
constexpr HalfLayout rightLayout {
    { { { ap, 3, 0.3, 8.0, 3 }, { ap, 4, 0.3, 12.0, 4 }, { dl, 5, 0.0, 3.9, 5 }, { dl, 6, 0.0, 31.0, 6 },
        { ap, 9, 0.5, 43.0, 5 }, { ap, 10, 0.25, 44.0, 6 }, { dl, 7, 0.0, 17.0, 7 }, { dl, 8, 0.0, 8.0, 4 },
        { ap, 0, 0.5, 111.0, 0 } } },
    { { { 1, 0.25, 37.0, 1 }, { 2, 0.25, 15.0, 2 } } },
};

/// Steps 3 and 7 (indices 2 and 6) feed the wet outputs.
constexpr std::size_t firstWetStep = 2;
constexpr std::size_t secondWetStep = 6;

constexpr double sizeRiseCoefficient = 5e-4;
constexpr double leftSizeFallCoefficient = 0.0006666666666666666;

/// The signals a half's wet output is made of.
struct HalfTaps
{
    double d6; ///< after step 3
    double d8; ///< after step 7
    double y;  ///< after the last all-pass
};

/// A modulated line delay in samples at size multiplier `size`.
inline double delaySamples (double nominalMs, std::size_t tap, const LfoTaps& taps, double size, double sampleRate) noexcept
{
    return (nominalMs * size + taps.ms[tap]) * sampleRate / 1000.0;
}

/// The delays of a half's eleven steps in chain order.
inline std::array<double, stepCount> stepDelays (const HalfLayout& layout, const LfoTaps& taps, double size,
                                                 double sampleRate) noexcept
{
    std::array<double, stepCount> delays {};
    for (std::size_t s = 0; s < layout.steps.size(); ++s)
        delays[s] = delaySamples (layout.steps[s].nominalMs, layout.steps[s].tap, taps, size, sampleRate);
    const double mainDelay = delays[layout.steps.size() - 1];
    for (std::size_t s = 0; s < layout.offsetSteps.size(); ++s)
    {
        const auto& step = layout.offsetSteps[s];
        delays[layout.steps.size() + s] = mainDelay - delaySamples (step.subtractedMs, step.tap, taps, size, sampleRate);
    }
    return delays;
}

/// The shortest delay of a half at size 1 without modulation, in ms: a step's own length, or for an offset
/// step the difference of its two lines.
constexpr double shortestNominalMs (const HalfLayout& layout) noexcept
{
    double ms = layout.steps[0].nominalMs;
    for (const auto& step : layout.steps)
        ms = step.nominalMs < ms ? step.nominalMs : ms;
    for (const auto& step : layout.offsetSteps)
        ms = layout.steps.back().nominalMs - step.subtractedMs < ms ? layout.steps.back().nominalMs - step.subtractedMs : ms;
    return ms;
}

/// The longest step of a half at size 1 without modulation, in ms. An offset step is shorter than its
/// main all-pass: the delay it subtracts is not negative where the size and the depth are not.
constexpr double longestNominalMs (const HalfLayout& layout) noexcept
{
    double ms = layout.steps[0].nominalMs;
    for (const auto& step : layout.steps)
        ms = step.nominalMs > ms ? step.nominalMs : ms;
    return ms;
}

} // namespace halcyra::tank
