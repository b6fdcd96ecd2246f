#pragma once

// The diffuser's shared-ring loop. Templates only: each kernel translation unit instantiates it with its
// own Lanes, under its own code-generation options; the few plain helpers are forced inline, so each kernel
// compiles them with its own options and none is shared between the units.

#include "reverb/DiffuserAllpass.h"
#include "reverb/DiffuserLayout.h"
#include "reverb/lanes/DoublePair.h"
#include "reverb/kernels/SharedLfoTaps.h"
#include "reverb/gen_02.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <utility>

namespace halcyra::diffuser
{

/// Samples rendered side by side, one per lane, while no line reads what the same run writes.
constexpr std::size_t runLength = 4;
// The tank takes the taps over step for step.
static_assert (runLength == LfoTapRun::length);
constexpr std::size_t lineCount = 2 * linesPerChain;
/// A run reads only what earlier runs wrote while every delay stays above this many samples.
constexpr double runClearance = static_cast<double> (runLength + 2);

/** Where the kernel keeps its view of the lines: their storage, interleaved A1, B1, A2, B2, ... (the
    chains run side by side: same gain, same input), and the shared ring.
*/
struct Rings
{
    double* lines[lineCount];
    double* preDelay;
    std::int32_t mask;
    double maxDelay;
    std::int64_t ring;

    /// The ring position `ahead` samples on, and the base GenDelay::interpolate reads from there.
    HALCYRA_LANE_GENERIC std::int64_t positionAhead (std::size_t ahead) const noexcept
    {
        return (ring + static_cast<std::int64_t> (ahead)) & mask;
    }
    HALCYRA_LANE_GENERIC double baseAhead (std::size_t ahead) const noexcept
    {
        return static_cast<double> (positionAhead (ahead) + mask + 1);
    }
    /// Whether the run from here lies clear of the ring's end and of the mirrored first frames, so that
    /// its writes are one store a line.
    HALCYRA_LANE_GENERIC bool runIsContiguous() const noexcept
    {
        return ring >= GenDelay::mirrorFrames && ring + static_cast<std::int64_t> (runLength) <= std::int64_t { mask } + 1;
    }
};

/** Whether a run may read all its samples before writing any: every read of sample j stays clear of the
    slots written by the samples before it (which lie less than j + 3 samples back), and within the lines, so
    that its reads need no clamp. False for NaN delays.
*/
template <class Quad>
bool runReadsOnlyOlderSamples (const double (&delays)[lineCount][runLength], double maxDelay) noexcept
{
    bool clear = maxDelay > runClearance;
    for (const auto& line : delays)
    {
        const auto d = Quad::load (line);
        clear &= allAbove (d, runClearance);
        clear &= allAbove (Quad (maxDelay) - d, 0.0);
    }
    return clear;
}

constexpr double shortestNominalMs() noexcept
{
    double shortest = chainATaps[0].nominalMs;
    for (const auto* chain : { &chainATaps, &chainBTaps })
        for (const auto& tap : *chain)
            shortest = std::min (shortest, tap.nominalMs);
    return shortest;
}

/** Whether every run of a block reads only older samples, known before the block starts. A tap adds 0 to
    depth ms (the table holds a cosine, within [-1, 1]) and the size slew moves monotonically from `sizeNow`
    to `sizeTarget`, so no delay falls below the shortest line's unmodulated length at the smaller of the two
    (every rounding step is monotonic too); there is a sample to spare. False, leaving the check to each
    run, for NaN or infinite controls and for negative depths.
*/
HALCYRA_LANE_GENERIC bool blockRunsReadOnlyOlderSamples (double sizeNow, double sizeTarget, double depthMs,
                                                         double sampleRate, double maxDelay) noexcept
{
    constexpr Tap shortest { shortestNominalMs(), 0 };
    const double needed = runClearance + 1.0;
    return std::isfinite (depthMs) && depthMs >= 0.0 && maxDelay > needed
        && delaySamples (shortest, 0.0, sizeNow, sampleRate) > needed
        && delaySamples (shortest, 0.0, sizeTarget, sampleRate) > needed;
}

/// The lines' taps in the kernel's order, A1, B1, A2, B2, ...
constexpr std::array<Tap, lineCount> interleavedTaps() noexcept
{
    std::array<Tap, lineCount> taps {};
    for (std::size_t k = 0; k < linesPerChain; ++k)
    {
        taps[2 * k] = chainATaps[k];
        taps[2 * k + 1] = chainBTaps[k];
    }
    return taps;
}

constexpr auto lineTaps = interleavedTaps();

/// Both chains' end filters side by side, chain A in the first lane and chain B in the second.
struct ChainEnds
{
    HALCYRA_LANE_GENERIC DoublePair process (DoublePair y) noexcept
    {
        lowpass = DampingLowpass::next (y, lowpass, p);
        const auto out = DcBlocker::next (lowpass, lastInput, lastOutput);
        lastInput = lowpass;
        lastOutput = out;
        return out;
    }

    DoublePair p, lowpass, lastInput, lastOutput;
};

/// Calls f (std::integral_constant<std::size_t, k>) for k = 0, 1, ...: unrolled, with every index constant.
template <class F, std::size_t... K>
HALCYRA_LANE_GENERIC void forEachIndex (F&& f, std::index_sequence<K...>) noexcept
{
    (f (std::integral_constant<std::size_t, K>()), ...);
}

/// The offsets of a run's samples from its first, for building ring positions in lanes.
alignas (32) constexpr double runOffsets[runLength] { 0.0, 1.0, 2.0, 3.0 };

} // namespace halcyra::diffuser

namespace halcyra
{

template <class Lanes>
HALCYRA_KERNEL void gen_02::renderFast (const Block& b) noexcept
{
    using namespace diffuser;
    using Quad = typename Lanes::Quad;

    // Local copies of the controls and the state the samples advance: the line stores would otherwise make
    // the compiler reload and store every member double around them.
    const DiffuserControls c = b.c;
    const double rate = sampleRate;
    ParamSlew size = sizeSlew;
    ParamSlew preDelay = preDelaySlew;
    LfoPhasor phase = phasor;
    ChainEnds ends { DoublePair (DampingLowpass::coefficient (c.dampHz, rate)),
                     DoublePair (lowpassA.getState(), lowpassB.getState()),
                     DoublePair (dcBlockerA.getLastInput(), dcBlockerB.getLastInput()),
                     DoublePair (dcBlockerA.getLastOutput(), dcBlockerB.getLastOutput()) };
    // A slew at rest stays there for the whole block (its target holds for the block).
    const bool sizeSettled = size.isSettled (c.size, sizeSlewCoefficient);
    const bool preDelaySettled = preDelay.isSettled (c.preDelayMs, preDelaySlewCoefficient);
    const Quad gain (c.allpassGain), negatedGain (-c.allpassGain);
    const auto& table = refs.getCosineTable();

    Rings r;
    for (std::size_t k = 0; k < linesPerChain; ++k)
    {
        r.lines[2 * k] = chainA[k].getData();
        r.lines[2 * k + 1] = chainB[k].getData();
    }
    r.preDelay = preDelayLine.getData();
    r.mask = preDelayLine.getMask();
    r.maxDelay = static_cast<double> (preDelayLine.getMaxDelay());
    r.ring = preDelayLine.getReadIndex();
    const std::int64_t firstRing = r.ring;
    const bool runsClear = blockRunsReadOnlyOlderSamples (size.getValue(), c.size, c.lfoDepthMs, rate, r.maxDelay)
                        && blockDelaysWithinLines (size.getValue(), c.size, c.lfoDepthMs, rate, r.maxDelay);

    // Every line's length at the size (o * nominal ms) for the samples of a run: once for the whole block
    // when the size is at rest, else at every run. Two arrays, so that neither is carried from run to run:
    // one array that only some blocks write would go through the registers and back at every run.
    double restingMs[lineCount][runLength];
    double movingMs[lineCount][runLength];
    const auto sizeLines = [] (const Quad& sizes, double (&ms)[lineCount][runLength])
    {
        for (std::size_t l = 0; l < lineCount; ++l)
            (sizes * Quad (lineTaps[l].nominalMs)).store (ms[l]);
    };
    if (sizeSettled)
        sizeLines (Quad (size.getValue()), restingMs);
    const auto& sizedMs = sizeSettled ? restingMs : movingMs;

    // The next `count` values of a moving slew (unused lanes 0).
    const auto slewed = [] (ParamSlew& slew, double target, double coefficient, std::size_t count)
    {
        double values[runLength] {};
        for (std::size_t j = 0; j < count; ++j)
            values[j] = slew.next (target, coefficient);
        return Quad::load (values);
    };

    // The pre-delay in samples, and whether a run's writes to its line may all come before its reads (see
    // below); once for the whole block when the pre-delay is at rest.
    const auto preDelaySamples = [rate] (const Quad& ms) { return ms * Quad (rate) * Quad (0.001); };
    const auto preDelaysRunAhead = [&r] (const Quad& samples) { return r.maxDelay > 3.0 && allAbove (samples, 3.0); };
    const auto restingPreDelays = preDelaySamples (Quad (preDelay.getValue()));
    const bool restingPreDelaysRunAhead = preDelaysRunAhead (restingPreDelays);

    // The taps are copied where the tank can take them over, when the block fits there. The kernel itself
    // works on a local copy: working in the scratch instead made the AVX2 diffuser a tenth slower, while
    // the copy costs next to nothing.
    auto& shared = refs.getSharedLfoTaps();
    const auto tapStamp = SharedLfoTaps::Stamp::of (phase, c.lfoRate, c.lfoDepthMs, b.n, kernel);
    LfoTapRun* recordAt = shared.room (b.n);
    const bool recording = recordAt != nullptr;
    LfoTapRun taps;

    // The state every sample advances, the pre-delayed input, the taps and the lines' lengths, for `count`
    // samples. `bases` are the run's ring bases when it is a whole contiguous run.
    double x0[runLength];
    const auto advance = [&] (std::size_t offset, std::size_t count, bool contiguous, const double* bases)
    {
        if (! sizeSettled)
            sizeLines (slewed (size, c.size, sizeSlewCoefficient, count), movingMs);
        taps.advance<Lanes> (phase, table, c.lfoRate, c.lfoDepthMs, count);
        if (recording)
            *recordAt++ = taps;
        double preDelays[runLength];
        const auto preDelaysNow = preDelaySettled
                                    ? restingPreDelays
                                    : preDelaySamples (slewed (preDelay, c.preDelayMs, preDelaySlewCoefficient, count));
        preDelaysNow.store (preDelays);

        // Each sample's input is written before it is read, so a pre-delay of 0 passes the current sample.
        // From three samples on, a read reaches no later than its own sample's write, so the run's writes
        // may all come first.
        if (contiguous && (preDelaySettled ? restingPreDelaysRunAhead : preDelaysRunAhead (preDelaysNow)))
        {
            (Quad::load (b.in1 + offset) + Quad::load (b.in2 + offset)).store (r.preDelay + r.ring);
            double reads[runLength];
            Lanes::readRun4 (r.preDelay, preDelays, bases, r.mask, r.maxDelay, reads);
            (Quad::load (reads) * Quad (c.inputGain)).store (x0);
        }
        else
            for (std::size_t j = 0; j < count; ++j)
            {
                GenDelay::store (r.preDelay, r.positionAhead (j), r.mask, b.in1[offset + j] + b.in2[offset + j]);
                x0[j] = Lanes::read1 (r.preDelay, r.positionAhead (j), r.mask, r.maxDelay, preDelays[j]) * c.inputGain;
            }
    };

    // Line l's delays in samples for the samples of the last advance; all of them stored for the
    // sample-by-sample form and the run check.
    const auto delaysOf = [&] (std::size_t l)
    {
        return delaySamples (Quad::load (taps.ms[lineTaps[l].phaseIndex]), Quad::load (sizedMs[l]), Quad (rate));
    };
    double delays[lineCount][runLength];
    const auto storeDelays = [&]
    {
        for (std::size_t l = 0; l < lineCount; ++l)
            delaysOf (l).store (delays[l]);
    };

    const auto finish = [&] (std::size_t at, DoublePair y)
    {
        const auto out = ends.process (y);
        out.storeFirst (b.out2 + at);
        out.storeSecond (b.out1 + at);
    };

    // Sample j of the last advance, with the reads of a sample gathered ahead of its writes.
    const auto renderSample = [&] (std::size_t offset, std::size_t j)
    {
        // Two spare reads, so that the last section's pair loads as a quad.
        double lineDelays[lineCount], reads[lineCount + 2] {};
        for (std::size_t l = 0; l < lineCount; ++l)
            lineDelays[l] = delays[l][j];
        const double base = r.baseAhead (j);
        const double bases[4] { base, base, base, base };
        for (std::size_t l = 0; l < lineCount; l += 4)
            Lanes::read4 (r.lines + l, lineDelays + l, bases, r.mask, r.maxDelay, reads + l);

        // Chains A and B in the first two lanes, in quads so that each section rounds as in a run; the other
        // two lanes carry unused values along.
        Quad x (x0[j]);
        const auto at = r.positionAhead (j);
        for (std::size_t l = 0; l < lineCount; l += 2)
        {
            const auto d = Quad::load (reads + l);
            const auto v = DiffuserAllpass::stored (x, d, gain);
            double written[runLength];
            v.store (written);
            GenDelay::store (r.lines[l], at, r.mask, written[0]);
            GenDelay::store (r.lines[l + 1], at, r.mask, written[1]);
            x = DiffuserAllpass::passed (d, v, negatedGain);
        }
        double y[runLength];
        x.store (y);
        finish (offset + j, DoublePair::load (y));
    };

    // A run of samples, one per lane, section by section: every read comes before every write. Whether the
    // run is contiguous in the rings comes as a type, so each form stores without a test per line.
    const auto renderRun = [&] (std::size_t offset, auto contiguous, const double* bases)
    {
        // Once a cache line of samples.
        if ((r.ring & 7) < static_cast<std::int64_t> (runLength))
            forEachIndex ([&] (auto l) { GenDelay::prefetch (r.lines[l], r.ring, r.mask); },
                          std::make_index_sequence<lineCount>());

        // All sixteen lines' reads first: they need no value of the chains, and apart, each part's constants
        // fit the registers (SSE2 has sixteen), where together they spilled in every section.
        double reads[lineCount][runLength];
        forEachIndex ([&] (auto l)
        {
            double delay[runLength];
            delaysOf (l).store (delay);
            Lanes::readRun4 (r.lines[l], delay, bases, r.mask, r.maxDelay, reads[l], ProvenDelays());
        }, std::make_index_sequence<lineCount>());

        const auto section = [&] (std::size_t l, Quad x)
        {
            const auto d = Quad::load (reads[l]);
            const auto v = DiffuserAllpass::stored (x, d, gain);
            if constexpr (decltype (contiguous)::value)
                v.store (r.lines[l] + r.ring);
            else
            {
                double written[runLength];
                v.store (written);
                for (std::size_t j = 0; j < runLength; ++j)
                    GenDelay::store (r.lines[l], r.positionAhead (j), r.mask, written[j]);
            }
            return DiffuserAllpass::passed (d, v, negatedGain);
        };
        auto xA = Quad::load (x0), xB = xA;
        forEachIndex ([&] (auto k)
        {
            xA = section (2 * k, xA);
            xB = section (2 * k + 1, xB);
        }, std::make_index_sequence<linesPerChain>());

        double yA[runLength], yB[runLength];
        xA.store (yA);
        xB.store (yB);
        for (std::size_t j = 0; j < runLength; ++j)
            finish (offset + j, DoublePair (yA[j], yB[j]));
    };

    std::size_t i = 0;
    for (; i + runLength <= b.n; i += runLength)
    {
        const bool contiguous = r.runIsContiguous();
        double bases[runLength];
        if (contiguous)
            (Quad (r.baseAhead (0)) + Quad::load (runOffsets)).store (bases);
        else
            for (std::size_t j = 0; j < runLength; ++j)
                bases[j] = r.baseAhead (j);

        advance (i, runLength, contiguous, bases);
        bool clear = runsClear;
        if (! clear)
        {
            storeDelays();
            clear = runReadsOnlyOlderSamples<Quad> (delays, r.maxDelay);
        }
        if (! clear)
            for (std::size_t j = 0; j < runLength; ++j)
                renderSample (i, j);
        else if (contiguous)
            renderRun (i, std::true_type(), bases);
        else
            renderRun (i, std::false_type(), bases);
        r.ring = r.positionAhead (runLength);
    }
    for (; i < b.n; ++i)
    {
        advance (i, 1, false, nullptr);
        storeDelays();
        renderSample (i, 0);
        r.ring = r.positionAhead (1);
    }

    sizeSlew = size;
    preDelaySlew = preDelay;
    phasor = phase;
    if (recording)
        shared.keep (tapStamp, phasor);
    lowpassA.setState (ends.lowpass.first());
    lowpassB.setState (ends.lowpass.second());
    dcBlockerA.setState (ends.lastInput.first(), ends.lastOutput.first());
    dcBlockerB.setState (ends.lastInput.second(), ends.lastOutput.second());

    const std::int64_t lastWrite = b.n > 0 ? (r.ring + r.mask) & r.mask : firstRing;
    preDelayLine.moveTo (r.ring, lastWrite, b.n > 0);
    for (auto& line : chainA)
        line.moveTo (r.ring, lastWrite, b.n > 0);
    for (auto& line : chainB)
        line.moveTo (r.ring, lastWrite, b.n > 0);
}

} // namespace halcyra
