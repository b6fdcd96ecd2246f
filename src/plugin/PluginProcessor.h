#pragma once

#include "BypassCrossfade.h"
#include "HostParameter.h"
#include "IdleSleep.h"
#include "ParameterBindings.h"
#include "ReverbTail.h"

#include <engine/CoreObject.h>
#include <reverb/converter/ConverterStage.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <optional>

/** The audio processor the host talks to: twenty host parameters forwarded to the reverb engine, the
    converter stages the "lowcut" switch engages around it, the saved state, and the input and output
    levels and reverb time the editor shows.

    Threads: processBlock, processBlockBypassed, reset and setNonRealtime run on the audio thread (reset and
    setNonRealtime may also come between blocks from another) and take no lock and allocate nothing;
    getTailLengthSeconds may run on any thread; everything else runs on the message thread while no block
    runs.
*/
class PluginProcessor final : public juce::AudioProcessor
{
public:
    PluginProcessor();
    ~PluginProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    /// Silences the tail and every filter state; the next block starts at the current settings. Audio
    /// thread or between blocks; allocation-free.
    void reset() override;
    /// Entering offline rendering resets, so that a render starts as a fresh instance's would however
    /// long the host ran the instance live before it. Audio thread or between blocks; allocation-free.
    void setNonRealtime (bool isNonRealtime) noexcept override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlock;
    /// The input on both outputs (a mono input on each), cross-faded over 5 ms from and back to the
    /// processed signal; the reverb keeps running underneath (BypassCrossfade).
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using AudioProcessor::processBlockBypassed;

    /// The pre-delay plus the reverb's fall by 120 dB, from the reverb time the patch estimates, at most
    /// four minutes; infinite when the readout shows "Infinity" (ReverbTail). Any thread.
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    /// The parameter tree in JUCE's binary format, then the editor width and height (int32, little-endian),
    /// appended to whatever destData already holds.
    void getStateInformation (juce::MemoryBlock& destData) override;
    /// Ignores anything that is not one complete "Parameters" tree; the current state then stays as it
    /// is. A NaN or infinite value (also as a string) leaves its parameter at the value the patch plays.
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    /// The twenty host parameters, in host order.
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    /// Linear RMS level of the input, gliding over half a second, updated every 30th block. Any thread.
    float getInputLevel() const noexcept;
    /// Linear RMS level of the output, as getInputLevel. Any thread.
    float getOutputLevel() const noexcept;
    /// The reverb time the patch estimates, in seconds; 0 until the engine reports one. Any thread.
    double getRt60() const noexcept;

    /// Whether the last block went unrendered because the instance is idle (IdleSleep). Audio thread, or
    /// between blocks.
    bool isAsleep() const noexcept;
    /// Sleep on (the default) or off; off, the instance renders every block, as a reference to compare
    /// a sleeping one with. Between blocks.
    void setIdleSleepEnabled (bool shouldSleep) noexcept;

    /// The editor size saved with the state (x is the width, y the height); 640 x 280 for a size never
    /// set. Not checked against the editor's limits. Message thread.
    juce::Point<int> getEditorSize() const;
    /// Stores the editor size in the state without an undo record. Message thread.
    void setEditorSize (int width, int height);

    //==============================================================================
    // Declared before the parameter tree, which keeps a pointer to it, so that it outlives the tree's
    // timer and listeners on both ends of the processor's life.
    juce::UndoManager undoManager;
    juce::AudioProcessorValueTreeState parameters;

private:
    //==============================================================================
    /// The value the engine plays for a host parameter ID (its last good one after a refused NaN).
    std::optional<double> playingValue (const juce::String& parameterID) const;
    void publishLevels (int numSamples) noexcept;
    void process (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept;
    /// The converter stages when switched on and the engine, in place; neither runs while asleep.
    void processChain (juce::AudioBuffer<float>& buffer) noexcept;

    juce::SmoothedValue<float> inputLevel, outputLevel;
    halcyra::CoreObject engine;
    ParameterBindings engineParameters { parameters, engine };
    halcyra::ParameterIndex rt60Index = halcyra::invalidParameterIndex;
    juce::AudioParameterBool* lowCutParameter = nullptr;
    int levelUpdateCounter = 0;

    // Written by the audio thread.
    std::atomic<float> publishedInputLevel { 0.0f }, publishedOutputLevel { 0.0f };
    std::atomic<double> rt60 { 0.0 };
    std::atomic<float>* preDelayMs = parameters.getRawParameterValue (parameterId (halcyra::param::pre_del));

    // Declared last so that they are destroyed first.
    halcyra::ConverterStage adcStage, dacStage;
    BypassCrossfade bypass;
    IdleSleep idleSleep;
    ReverbTail::Reporter tailReporter { *this, [this] { return getTailLengthSeconds(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginProcessor)
};
