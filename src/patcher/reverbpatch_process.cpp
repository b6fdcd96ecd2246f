// The block path of the reverb patch: the chain of stages around the two reverb blocks.

#include "reverbpatch.h"

#include "OutputClip.h"
#include "reverb/lanes/DoublePair.h"

#include <algorithm>
#include <initializer_list>

namespace halcyra
{

namespace
{
    /** Runs both channels through a pair of DC blockers, each output through shape. out may be the same
        memory as in: each input sample is read before that index is written.
    */
    template <typename Shape>
    void runDcBlockers (StereoDcBlocker& blockers, const SampleValue* inLeft, const SampleValue* inRight,
                        SampleValue* outLeft, SampleValue* outRight, std::size_t numFrames, Shape shape) noexcept
    {
        // A local copy keeps the states in registers instead of reloading them after every store.
        StereoDcBlocker local = blockers;
        for (std::size_t i = 0; i < numFrames; ++i)
        {
            const DoublePair y = shape (local.process (DoublePair (inLeft[i], inRight[i])));
            y.storeFirst (outLeft + i);
            y.storeSecond (outRight + i);
        }
        blockers = local;
    }

    /// The largest magnitude in both signals, two samples of a channel at a time.
    double peakMagnitude (const SampleValue* left, const SampleValue* right, std::size_t numFrames) noexcept
    {
        DoublePair peaks (0.0);
        std::size_t i = 0;
        for (; i + 2 <= numFrames; i += 2)
            peaks = max (peaks, max (abs (DoublePair::load (left + i)), abs (DoublePair::load (right + i))));
        if (i < numFrames)
            peaks = max (peaks, abs (DoublePair (left[i], right[i])));
        return std::max (peaks.first(), peaks.second());
    }

    /// Runs a stereo stage over the block: two signals in, two others out.
    template <typename Stage>
    void runStage (Stage& stage, const SampleValue* inLeft, const SampleValue* inRight, SampleValue* outLeft,
                   SampleValue* outRight, std::size_t numFrames) noexcept
    {
        const SampleValue* ins[] = { inLeft, inRight };
        SampleValue* outs[] = { outLeft, outRight };
        stage.process (ins, 2, outs, 2, numFrames);
    }
}

void reverbpatch::process (const SampleValue* const* inputs, std::size_t numInputs,
                           SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames)
{
    blockSize = numFrames;
    // advanceTime to the engine's own time, whose offset inside the block is 0.
    currentTime = engine->getCurrentTime();
    sampleOffset = 0;

    if (startPending && numFrames > 0)
    {
        startAtSettings();
        startPending = false;
    }

    const auto input = [&] (std::size_t ch) -> const SampleValue* {
        return ch < numInputs && inputs[ch] != nullptr ? inputs[ch] : zeroSignal.data();
    };
    const auto output = [&] (std::size_t ch) {
        return ch < numOutputs && outputs[ch] != nullptr ? outputs[ch] : discardSignal.data();
    };
    const SampleValue* const leftIn = input (0);
    const SampleValue* const rightIn = input (1);
    SampleValue* const leftOut = output (0);
    SampleValue* const rightOut = output (1);
    SampleValue* const s0 = signals[0].data();
    SampleValue* const s1 = signals[1].data();
    SampleValue* const s2 = signals[2].data();
    SampleValue* const s3 = signals[3].data();
    SampleValue* const s4 = signals[4].data();

    // The host buffers are read until the mix and written only at the very end, so they may be the same
    // memory.
    runInputStages (leftIn, rightIn, s1, s3, s0, s2);

    lfoTaps.compute (diffuser.getKernel(), diffuser.getLfoPhasor(), dataRefs.getCosineTable(), diffuserInputs.lfoRate,
                     diffuserInputs.lfoDepthMs, numFrames);
    diffuser.process (s1, s3, diffuserInputs, s0, s2, numFrames, &lfoTaps);
    tank.process (s0, s2, tankInputs, s3, s1, s4, numFrames, &lfoTaps);
    tailPeak = peakMagnitude (s3, s1, numFrames);

    // The estimate is reported one block later, through the same setter as any parameter change.
    const MillisecondTime reportTime = currentTime + (double) numFrames * 1000.0 * invSampleRate;
    rt60Snapshot.process (s4, numFrames, sampleRate, [&] (double rt60) {
        engine->scheduleClockEventWithValue (*this, rt60Clock, reportTime, rt60);
    });

    runOutputStages (leftIn, rightIn, s3, s1, leftOut, rightOut, s2, s0, s4);

    processedSamples += (std::int64_t) numFrames;
}

void reverbpatch::skipSilence (std::size_t numFrames)
{
    // Every clock as a rendered block leaves it, and the modulation both blocks would have run through.
    blockSize = numFrames;
    currentTime = engine->getCurrentTime();
    sampleOffset = 0;
    forEachSubpatcher ([numFrames] (auto& subpatcher) {
        subpatcher.beginBlock (numFrames);
        subpatcher.endBlock();
    });
    diffuser.skipModulation (diffuserInputs, numFrames);
    tank.skipModulation (tankInputs, numFrames);
    processedSamples += (std::int64_t) numFrames;
}

void reverbpatch::runInputStages (const SampleValue* leftIn, const SampleValue* rightIn, SampleValue* leftOut,
                                  SampleValue* rightOut, SampleValue* scratchLeft, SampleValue* scratchRight) noexcept
{
    const std::size_t numFrames = blockSize;

    if (! (preqLowCut.isHeld() && preqLevel.isHeld()))
    {
        runStage (preqLowCut, leftIn, rightIn, scratchLeft, scratchRight, numFrames);
        runDcBlockers (inputDcBlockers, scratchLeft, scratchRight, scratchLeft, scratchRight, numFrames,
                       [] (DoublePair y) { return y; });
        runStage (preqLevel, scratchLeft, scratchRight, leftOut, rightOut, numFrames);
        return;
    }

    // The same arithmetic in one pass per sample: the filter's and the blockers' feedback loops then
    // overlap instead of each waiting out its own latency over the whole block.
    preqLowCut.beginBlock (numFrames);
    preqLevel.beginBlock (numFrames);
    StereoBiquad lowCutFilter = preqLowCut.heldFilter();
    const DoublePair gain (preqLevel.heldGain());
    StereoDcBlocker dcBlockers = inputDcBlockers;

    for (std::size_t i = 0; i < numFrames; ++i)
    {
        const DoublePair y = dcBlockers.process (lowCutFilter.process (DoublePair (leftIn[i], rightIn[i]))) * gain;
        y.storeFirst (leftOut + i);
        y.storeSecond (rightOut + i);
    }

    inputDcBlockers = dcBlockers;
    preqLowCut.keepHeldFilter (lowCutFilter);
    preqLevel.endBlock();
    preqLowCut.endBlock();
}

void reverbpatch::runOutputStages (const SampleValue* dryLeft, const SampleValue* dryRight, SampleValue* wetLeft,
                                   SampleValue* wetRight, SampleValue* leftOut, SampleValue* rightOut,
                                   SampleValue* scratchLeft, SampleValue* scratchRight, SampleValue* mixSignal) noexcept
{
    const std::size_t numFrames = blockSize;

    if (! (lowCut.isHeld() && highMid.isHeld() && highCut.isHeld() && postqLevel.isHeld() && mixRamp.isSettled()))
    {
        // The wet signal goes back and forth between its own buffers and the scratch ones.
        runStage (lowCut, wetLeft, wetRight, scratchLeft, scratchRight, numFrames);
        runStage (highMid, scratchLeft, scratchRight, wetLeft, wetRight, numFrames);
        runStage (highCut, wetLeft, wetRight, scratchLeft, scratchRight, numFrames);
        runStage (postqLevel, scratchLeft, scratchRight, wetLeft, wetRight, numFrames);

        mixRamp.render (mixSignal, numFrames, (double) processedSamples);
        const SampleValue* mixIns[] = { dryLeft, dryRight, wetLeft, wetRight, mixSignal };
        SampleValue* mixOuts[] = { scratchLeft, scratchRight };
        fullMix.process (mixIns, 5, mixOuts, 2, numFrames);

        runDcBlockers (outputDcBlockers, scratchLeft, scratchRight, leftOut, rightOut, numFrames,
                       [] (DoublePair y) { return outputClip (y); });
        return;
    }

    // The same arithmetic in one pass per sample, so that the three filters' and the blockers' feedback
    // loops overlap.
    for (Subpatcher* stage : std::initializer_list<Subpatcher*> { &lowCut, &highMid, &highCut, &postqLevel, &fullMix })
        stage->beginBlock (numFrames);

    StereoBiquad lowCutFilter = lowCut.heldFilter();
    StereoBiquad highMidFilter = highMid.heldFilter();
    StereoBiquad highCutFilter = highCut.heldFilter();
    const DoublePair level (postqLevel.heldGain());
    const Subpatcher_72::Gains gains = fullMix.gainsAt (mixRamp.getValue());
    const DoublePair dryGain (gains.dry), wetGain (gains.wet);
    StereoDcBlocker dcBlockers = outputDcBlockers;

    for (std::size_t i = 0; i < numFrames; ++i)
    {
        const DoublePair wet = highCutFilter.process (highMidFilter.process (lowCutFilter.process (DoublePair (wetLeft[i], wetRight[i]))));
        const DoublePair mixed = dryGain * DoublePair (dryLeft[i], dryRight[i]) + wetGain * (wet * level);
        const DoublePair y = outputClip (dcBlockers.process (mixed));
        y.storeFirst (leftOut + i);
        y.storeSecond (rightOut + i);
    }

    outputDcBlockers = dcBlockers;
    lowCut.keepHeldFilter (lowCutFilter);
    highMid.keepHeldFilter (highMidFilter);
    highCut.keepHeldFilter (highCutFilter);

    for (Subpatcher* stage : std::initializer_list<Subpatcher*> { &lowCut, &highMid, &highCut, &postqLevel, &fullMix })
        stage->endBlock();
}

} // namespace halcyra
