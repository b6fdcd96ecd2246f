/*
 * Implements the patcher contract with constant answers and empty bodies. The zero counts agree
 * with the lookups: a loop over parameters, channels or data refs runs no iteration, and a lookup
 * made anyway gets a placeholder. The only state is the sample rate and block size, written by
 * prepareToProcess and read back through two getters; events, presets and rendering change
 * nothing.
 */
#pragma once

#include "PatcherInterface.h"

namespace halcyra
{

/** The patcher an engine holds until a real one is installed: no parameters, no channels, no events.

    Every operation does nothing (names read "bogus", values 0). Its sample rate and block size follow
    prepareToProcess so that an engine prepared before an install can hand them on.
*/
class NullPatcher : public PatcherInterface
{
public:
    // With a count of 0, a QueuedParameterInterface filled from this patcher has an empty shadow
    // table, so its reads give 0.
    ParameterIndex getNumParameters() const override { return 0; }
    std::string getParameterName (ParameterIndex) const override { return "bogus"; }
    std::string getParameterId (ParameterIndex) const override { return "bogus"; }
    // Leaves the descriptor as the caller passed it, so a fresh one keeps its defaults, such as a
    // range of 0 to 1.
    void getParameterInfo (ParameterIndex, ParameterDescriptor&) const override {}
    double getParameterValue (ParameterIndex) const override { return 0.0; }
    void setParameterValue (ParameterIndex, double, MillisecondTime) override {}
    double getParameterNormalized (ParameterIndex) const override { return 0.0; }
    void setParameterNormalized (ParameterIndex, double, MillisecondTime) override {}
    // The two conversions and the constraint return their input unclamped: 3.5 stays 3.5, even as
    // a normalized value.
    double convertToNormalizedParameterValue (ParameterIndex, double value) const override { return value; }
    double convertFromNormalizedParameterValue (ParameterIndex, double normalizedValue) const override { return normalizedValue; }
    double constrainParameterValue (ParameterIndex, double value) const override { return value; }

    void setEngineAndPatcher (EngineLink&) override {}
    void initialize (PatcherState&) override {}

    int getNumMidiInputPorts() const override { return 0; }
    int getNumMidiOutputPorts() const override { return 0; }
    std::size_t getNumInputChannels() const override { return 0; }
    std::size_t getNumOutputChannels() const override { return 0; }

    void prepareToProcess (double newSampleRate, std::size_t newMaxBlockSize, bool) override
    {
        sampleRate = newSampleRate;
        maxBlockSize = newMaxBlockSize;
    }

    // Writes no sample, not even silence: the output buffers keep what they held before the call.
    void process (const SampleValue* const*, std::size_t, SampleValue* const*, std::size_t, std::size_t) override {}

    void writePreset (PatcherState&) override {}
    void readPreset (MillisecondTime, PatcherState&) override {}

    std::size_t dataRefCount() const override { return 0; }
    // Null for every index, as no index lies below a count of 0.
    DataRef* dataRef (std::size_t) override { return nullptr; }
    std::string tagName (MessageTag) const override { return {}; }

    std::size_t getMaxBlockSize() const override { return maxBlockSize; }
    double getSampleRate() const override { return sampleRate; }
    bool hasFixedVectorSize() const override { return false; }
    MillisecondTime getPatcherTime() const override { return 0.0; }

    void processMidiEvent (MillisecondTime, int, const std::uint8_t*, std::size_t) override {}
    void processClockEvent (MillisecondTime, ClockId, bool, double) override {}
    void processNormalizedParameterEvent (ParameterIndex, double, MillisecondTime) override {}
    void processParameterEvent (ParameterIndex, double, MillisecondTime) override {}
    void processParameterEventWithTimeUpdate (ParameterIndex, double, MillisecondTime) override {}
    void onDataViewUpdate (std::size_t, MillisecondTime) override {}
    void onNumberMessage (MessageTag, MessageTag, MillisecondTime, double) override {}
    void onListMessage (MessageTag, MessageTag, MillisecondTime, const PatchList&) override {}
    void onBangMessage (MessageTag, MessageTag, MillisecondTime) override {}
    void onParameterResend (ParameterIndex, MillisecondTime) override {}

private:
    // Before the first prepareToProcess, the getters report a rate of 44100 and a block size of 0.
    double sampleRate = 44100.0;
    std::size_t maxBlockSize = 0;
};

} // namespace halcyra
