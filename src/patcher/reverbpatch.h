#pragma once

#include "engine/PatcherInterface.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace halcyra
{

/** The reverb patch: twenty parameters routed through number boxes, range maps and ramps into the filter,
    level and mix stages and the two reverb blocks.

    Written in the style of generated patch code: every patch object is a group of plain member fields named
    after its tag, and every connection is a direct call from one object's output to the next object's input.
    Must be linked to its engine (setEngineAndPatcher) before anything but the constant queries is called.
*/
class reverbpatch final : public PatcherInterface
{
public:
    static constexpr ParameterIndex numParameters = 20;
    /// The clock under which the reverb-time estimate is reported back to the patch.
    static constexpr ClockId rt60Clock = 0x622A0C4F;

    reverbpatch();
    ~reverbpatch() override;

    reverbpatch (const reverbpatch&) = delete;
    reverbpatch& operator= (const reverbpatch&) = delete;

    // Parameter table
    ParameterIndex getNumParameters() const override;
    std::string getParameterName (ParameterIndex index) const override;
    std::string getParameterId (ParameterIndex index) const override;
    void getParameterInfo (ParameterIndex index, ParameterDescriptor& info) const override;
    double getParameterValue (ParameterIndex index) const override;
    void setParameterValue (ParameterIndex index, double value, MillisecondTime time) override;
    double getParameterNormalized (ParameterIndex index) const override;
    void setParameterNormalized (ParameterIndex index, double normalizedValue, MillisecondTime time) override;
    double convertToNormalizedParameterValue (ParameterIndex index, double value) const override;
    double convertFromNormalizedParameterValue (ParameterIndex index, double normalizedValue) const override;
    double constrainParameterValue (ParameterIndex index, double value) const override;

    /// Tells the engine that a parameter changed, with its current value unless ignoreValue is set.
    void reportParameter (ParameterIndex index, bool ignoreValue);

    // Set-up
    void setEngineAndPatcher (EngineLink& engine) override;
    void initialize (PatcherState& state) override;

    int getNumMidiInputPorts() const override { return 1; }
    int getNumMidiOutputPorts() const override { return 0; }
    std::size_t getNumInputChannels() const override { return 2; }
    std::size_t getNumOutputChannels() const override { return 2; }

    // Block processing
    void prepareToProcess (double sampleRate, std::size_t maxBlockSize, bool force) override;
    void process (const SampleValue* const* inputs, std::size_t numInputs,
                  SampleValue* const* outputs, std::size_t numOutputs, std::size_t numFrames) override;

    // Presets
    void writePreset (PatcherState& state) override;
    void readPreset (MillisecondTime time, PatcherState& state) override;

    // Data refs
    std::size_t dataRefCount() const override;
    DataRef* dataRef (std::size_t index) override;

    // Messages
    std::string tagName (MessageTag tag) const override;

    std::size_t getMaxBlockSize() const override { return maxBlockSize; }
    double getSampleRate() const override { return sampleRate; }
    bool hasFixedVectorSize() const override { return false; }
    MillisecondTime getPatcherTime() const override { return currentTime; }

    // Event entries
    void processMidiEvent (MillisecondTime time, int port, const std::uint8_t* data, std::size_t length) override;
    void processClockEvent (MillisecondTime time, ClockId clockId, bool hasValue, double value) override;
    void processNormalizedParameterEvent (ParameterIndex index, double normalizedValue, MillisecondTime time) override;
    void processParameterEvent (ParameterIndex index, double value, MillisecondTime time) override;
    void processParameterEventWithTimeUpdate (ParameterIndex index, double value, MillisecondTime time) override;
    void onDataViewUpdate (std::size_t dataRefIndex, MillisecondTime time) override;
    void onNumberMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, double value) override;
    void onListMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time, const PatchList& list) override;
    void onBangMessage (MessageTag tag, MessageTag objectTag, MillisecondTime time) override;
    void onParameterResend (ParameterIndex index, MillisecondTime time) override;

private:
    /// Moves the patch clock to t and turns t into a sample offset inside the current block.
    void advanceTime (MillisecondTime t);
    /// Schedules the start-up resend of every parameter at time 0, in the patch's start-up order.
    void scheduleStartupResend();
    /// Hands a stored parameter value to the patch objects below its slot.
    void routeParameter (ParameterIndex index, double value);

    // Parameter slots: the current value and the value at the last change notice.
    struct ParameterSlot
    {
        double value;
        double lastValue;
    };
    std::array<ParameterSlot, numParameters> parameters {};

    EngineLink* engine = nullptr;

    // Timing: the patch clock, the sample rate and the block sizes of the last prepare
    MillisecondTime currentTime = 0.0;
    std::int64_t sampleOffset = 0;  ///< of the current event inside the block
    double sampleRate = 44100.0;
    double invSampleRate = 1.0 / 44100.0;
    std::size_t blockSize = 0;
    std::size_t maxBlockSize = 0;
    std::int64_t processedSamples = 0;
};

} // namespace halcyra
