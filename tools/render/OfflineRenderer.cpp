/*
 * Drives a processor block by block without a device: it sets up the buses, runs silence through
 * to let the processor settle, then feeds the input followed by silence for the tail. Input-length
 * output goes straight to the sink, and so does a tail of fixed length. An automatic tail passes
 * through a gate that withholds quiet stretches until it is known whether something loud follows.
 * A sink failure is remembered and reported at the end, while rendering carries on.
 */
#include "render/OfflineRenderer.h"

namespace halcyra::render
{
namespace
{
    constexpr int outputChannels = 2;

    juce::Result prepareProcessor (juce::AudioProcessor& processor, const InputSignal& input, int blockSize)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (input.numChannels));
        layout.outputBuses.add (juce::AudioChannelSet::stereo());

        // The layout has to be settled before prepareToPlay, since processors size their state
        // from it. On refusal nothing has been prepared, so the caller may return without
        // releasing.
        if (! processor.setBusesLayout (layout))
            return juce::Result::fail ("the plug-in refuses " + juce::String (input.numChannels)
                                       + "-channel input");

        processor.setNonRealtime (true);
        processor.setRateAndBufferSizeDetails (input.sampleRate, blockSize);
        processor.prepareToPlay (input.sampleRate, blockSize);
        return juce::Result::ok();
    }

    /** Decides where an automatic tail ends. Quiet output is held back until either a loud sample follows
        (then it is passed on) or the hold time runs out (then it is dropped), so the held audio never
        exceeds the hold time plus one block.
    */
    class TailGate final
    {
    public:
        // The extra block is needed because push may start with a full hold time already pending
        // and add one more block before it reports the end.
        TailGate (float thresholdGain, int holdLength, int blockSize)
            : threshold (thresholdGain), holdSamples (holdLength), pending (outputChannels, holdLength + blockSize)
        {
        }

        /// Takes `numSamples` from `start` in `block`; returns false once the tail is over.
        bool push (const juce::AudioBuffer<float>& block, int start, int numSamples, const BlockSink& sink,
                   bool& sinkFailed)
        {
            const auto lastLoud = findLastLoudSample (block, start, numSamples);

            if (lastLoud >= 0)
            {
                // The held samples come before this block in time, so they must reach the sink
                // first. The call stands left of the || so that an earlier failure cannot skip it;
                // swapped round, the samples would be neither written nor counted.
                sinkFailed = ! flushPending (sink) || sinkFailed;
                const auto loudLength = lastLoud - start + 1;
                sinkFailed = ! sink (block, start, loudLength) || sinkFailed;
                passedSamples += loudLength;
                // Only the quiet remainder after the last loud sample is held. If samples 0 to 99
                // of a 512-sample stretch end with a loud one, 100 are passed on and 412 wait.
                hold (block, lastLoud + 1, start + numSamples - lastLoud - 1);
            }
            else
            {
                hold (block, start, numSamples);
            }

            // Exactly the hold time of quiet still counts as open. After false the caller must
            // stop pushing; what is pending then is never written.
            return numPending <= holdSamples;
        }

        juce::int64 getPassedSamples() const { return passedSamples; }

    private:
        int findLastLoudSample (const juce::AudioBuffer<float>& block, int start, int numSamples) const
        {
            // Backwards, so the first hit is the last loud sample; one channel at or above the
            // threshold is enough.
            for (int i = start + numSamples; --i >= start;)
                for (int channel = 0; channel < outputChannels; ++channel)
                    if (std::abs (block.getSample (channel, i)) >= threshold)
                        return i;
            return -1;
        }

        void hold (const juce::AudioBuffer<float>& block, int start, int numSamples)
        {
            const auto room = pending.getNumSamples() - numPending;
            const auto kept = juce::jmin (numSamples, room);

            for (int channel = 0; channel < outputChannels; ++channel)
                pending.copyFrom (channel, numPending, block, channel, start, kept);

            numPending += kept;
        }

        bool flushPending (const BlockSink& sink)
        {
            const auto ok = numPending == 0 || sink (pending, 0, numPending);
            passedSamples += numPending;
            numPending = 0;
            return ok;
        }

        const float threshold;
        const int holdSamples;
        juce::AudioBuffer<float> pending;
        int numPending = 0;
        juce::int64 passedSamples = 0;
    };
} // namespace

juce::Result renderThrough (juce::AudioProcessor& processor, const InputSignal& input,
                            const RenderSettings& settings, const BlockSink& sink, RenderSummary& summary)
{
    const auto blockSize = settings.blockSize;

    if (const auto prepared = prepareProcessor (processor, input, blockSize); prepared.failed())
        return prepared;

    const auto rate = input.sampleRate;
    const auto samplesFor = [rate] (double seconds) { return (juce::int64) std::llround (seconds * rate); };
    // -1 marks an automatic tail, which keeps it distinct from a requested tail of 0 samples.
    const auto fixedTail = settings.tailSeconds.has_value() ? samplesFor (*settings.tailSeconds) : -1;
    const auto tailLimit = fixedTail >= 0 ? fixedTail : samplesFor (settings.maxTailSeconds);

    // JUCE's default floor turns anything at or below -100 dB into silence; the impulse tail goes lower.
    TailGate gate (juce::Decibels::decibelsToGain ((float) settings.tailThresholdDb, -1000.0f),
                   (int) samplesFor (settings.tailHoldSeconds), blockSize);

    juce::AudioBuffer<float> block (outputChannels, blockSize);
    juce::MidiBuffer midi;

    // Runs in whole blocks, so the length is rounded up: 1 s at 48 kHz with 512-sample blocks
    // takes 94 blocks, or 48128 samples. The buffer is cleared each time because processBlock
    // leaves its output there, which would otherwise be fed back as input.
    for (juce::int64 position = 0; position < samplesFor (settings.settleSeconds); position += blockSize)
    {
        block.clear();
        processor.processBlock (block, midi);
    }

    summary = { input.length, 0, 0.0f, false };
    auto sinkFailed = false;
    auto tailOpen = true;

    for (juce::int64 position = 0; tailOpen && position < input.length + tailLimit; position += blockSize)
    {
        block.clear();
        // For 1000 input samples and blocks of 512 this gives 512, then 488, then 0. The rest of
        // the block stays silent and its output already belongs to the tail.
        const auto inputPart = (int) juce::jlimit ((juce::int64) 0, (juce::int64) blockSize, input.length - position);

        if (inputPart > 0)
            input.read (block, position, inputPart);

        processor.processBlock (block, midi);

        if (inputPart > 0)
            sinkFailed = ! sink (block, 0, inputPart) || sinkFailed;

        // Cuts the last block at the tail limit. With the same 1000 samples and a fixed tail of
        // 100, the second block supplies 24 and the third 76.
        const auto tailPart = (int) juce::jmin ((juce::int64) (blockSize - inputPart),
                                                input.length + tailLimit - position - inputPart);
        // Taken before the gate decides, so quiet samples that are later dropped count as well;
        // output past the tail limit does not.
        summary.peak = juce::jmax (summary.peak, block.getMagnitude (0, inputPart + tailPart));

        if (tailPart > 0 && fixedTail >= 0)
        {
            sinkFailed = ! sink (block, inputPart, tailPart) || sinkFailed;
            summary.tailSamples += tailPart;
        }
        else if (tailPart > 0)
        {
            tailOpen = gate.push (block, inputPart, tailPart, sink, sinkFailed);
        }

        // During the tail the fraction stays at 1, and an empty input reports nothing.
        if (settings.progress && input.length > 0)
            settings.progress (juce::jmin (1.0, (double) (position + inputPart) / (double) input.length));
    }

    if (fixedTail < 0)
    {
        // Only now is the count final. A gate still open means that the limit ended the loop, and
        // the quiet samples it holds at that point are left out.
        summary.tailSamples = gate.getPassedSamples();
        summary.tailReachedLimit = tailOpen;
    }

    // Reached after a sink failure too, so the processor is released and the summary filled in
    // either way.
    processor.releaseResources();
    return sinkFailed ? juce::Result::fail ("writing the output failed") : juce::Result::ok();
}

} // namespace halcyra::render
