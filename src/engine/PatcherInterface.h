#pragma once

#include "EngineLink.h"
#include "ParameterTypes.h"
#include "PatchList.h"
#include "PatcherState.h"

#include <string>

namespace halcyra
{

class DataRef; // storage owned by the patcher's DSP blocks; the engine only passes it on

/** The entry points through which the engine delivers time-stamped events to a patcher.
    Every entry is called on the engine's processing thread, one at a time.
*/
class EventTarget
{
public:
    virtual ~EventTarget() = default;

    virtual void processMidiEvent (MillisecondTime time, int port, const std::uint8_t* data, std::size_t length) = 0;
    virtual void processClockEvent (MillisecondTime time, ClockId clockId, bool hasValue, double value) = 0;
    virtual void processNormalizedParameterEvent (ParameterIndex index, double normalizedValue, MillisecondTime time) = 0;
    virtual void processParameterEvent (ParameterIndex index, double value, MillisecondTime time) = 0;
    virtual void processParameterEventWithTimeUpdate (ParameterIndex index, double value, MillisecondTime time) = 0;
    virtual void onDataViewUpdate (std::size_t dataRefIndex, MillisecondTime time) = 0;
    virtual void onNumberMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, double value) = 0;
    virtual void onListMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, const PatchList& list) = 0;
    virtual void onBangMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time) = 0;
    virtual void onParameterResend (ParameterIndex index, MillisecondTime time) = 0;
};

/** What the engine requires of the patch it hosts: its parameter table, its set-up and its block rendering.

    Indices outside the table are never errors: names read "bogus", values read 0, setting does nothing.
    A patcher holds no locks; the engine serialises every call onto one thread at a time.
*/
class PatcherInterface : public EventTarget
{
public:
    ~PatcherInterface() override = default;

    virtual ParameterIndex getNumParameters() const = 0;
    virtual std::string getParameterName (ParameterIndex index) const = 0;
    virtual std::string getParameterId (ParameterIndex index) const = 0;
    virtual void getParameterInfo (ParameterIndex index, ParameterDescriptor& info) const = 0;
    virtual double getParameterValue (ParameterIndex index) const = 0;
    virtual void setParameterValue (ParameterIndex index, double value, MillisecondTime time) = 0;
    virtual double getParameterNormalized (ParameterIndex index) const = 0;
    virtual void setParameterNormalized (ParameterIndex index, double normalizedValue, MillisecondTime time) = 0;
    virtual double convertToNormalizedParameterValue (ParameterIndex index, double value) const = 0;
    virtual double convertFromNormalizedParameterValue (ParameterIndex index, double normalizedValue) const = 0;
    /// Clamps (and for stepped parameters rounds) a value to the parameter's range. Reads constant tables
    /// only, so it is safe from any thread.
    virtual double constrainParameterValue (ParameterIndex index, double value) const = 0;

    /// Links the patcher to the engine that hosts it; called before initialize.
    virtual void setEngineAndPatcher (EngineLink& engine) = 0;
    /// One-time set-up after construction; `state` is not read.
    virtual void initialize (PatcherState& state) = 0;

    virtual int getNumMidiInputPorts() const = 0;
    virtual int getNumMidiOutputPorts() const = 0;
    virtual std::size_t getNumInputChannels() const = 0;
    virtual std::size_t getNumOutputChannels() const = 0;

    /// Prepares for blocks of at most maxBlockSize frames; allocates here, never in process.
    virtual void prepareToProcess (double sampleRate, std::size_t maxBlockSize, bool force) = 0;
    virtual void process (const SampleValue* const* inputs, std::size_t numInputs,
                          SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames) = 0;
    /** Silences the patch and keeps its parameters: the next block starts at the current settings, as a
        fresh patch would. Never allocates; called between blocks. The default has nothing to clear.
    */
    virtual void reset() {}
    /** Moves a patch that holds nothing but silence through numFrames without rendering them: what runs on
        by time alone (modulation phases, block clocks) advances as rendering would advance it, signal
        states stay as they are. Called between blocks, never allocates; the default has nothing to move.
    */
    virtual void skipSilence (std::size_t numFrames) { (void) numFrames; }
    /// The largest magnitude of the reverberated signal in the last rendered block, taken before anything
    /// (mix, levels) can hide it from the outputs; 0 for a patch without one.
    virtual double getTailPeak() const { return 0.0; }

    virtual void writePreset (PatcherState& state) = 0;
    virtual void readPreset (MillisecondTime time, PatcherState& state) = 0;

    virtual std::size_t dataRefCount() const = 0;
    /// The data ref at index, or nullptr outside 0..dataRefCount()-1.
    virtual DataRef* dataRef (std::size_t index) = 0;

    /// The name a message tag stands for, or the empty string.
    virtual std::string tagName (MessageTag tag) const = 0;

    virtual std::size_t getMaxBlockSize() const = 0;
    virtual double getSampleRate() const = 0;
    /// Whether every block must have exactly getMaxBlockSize() frames.
    virtual bool hasFixedVectorSize() const = 0;
    virtual MillisecondTime getPatcherTime() const = 0;
};

/// The 32-bit tag of a message or object name: h = h * 65599 + c over its bytes taken as signed, mod 2^32.
MessageTag tagOf (const char* name) noexcept;

} // namespace halcyra
