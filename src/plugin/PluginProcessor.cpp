/*
 * Connects the host's callbacks to the reverb engine. Normal and bypassed blocks share one path:
 * the input is cleaned of non-finite samples and metered, the bypass cross-fade decides how the
 * processing chain is run, and the output is metered afterwards. The chain works in place and may
 * skip a silent block while the instance is idle. Levels and reverb time leave the audio thread
 * through atomics, which the editor and the tail report read. prepareToPlay must come before the
 * first block, since it sets up every stage.
 */
#include "PluginProcessor.h"

#include "NonFiniteGuard.h"
#include "PluginState.h"

#include <editor/PluginEditor.h>
#include <patcher/PatcherFactory.h>

namespace
{
// Counted in blocks, so the time between measurements follows the host's block size: 30 blocks of
// 512 samples at 48 kHz are 0.32 s, shorter than the ramp, and each new target then bends a glide
// still under way.
constexpr int blocksPerLevelUpdate = 30;
constexpr double levelRampSeconds = 0.5;

/// The largest per-channel RMS level of the block; 0 for an empty or cleared buffer.
float measureLevel (const juce::AudioBuffer<float>& buffer) noexcept
{
    auto level = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        level = juce::jmax (level, buffer.getRMSLevel (channel, 0, buffer.getNumSamples()));

    return level;
}

/// Largest magnitude over every channel of the block.
float peakLevel (const juce::AudioBuffer<float>& buffer) noexcept
{
    auto peak = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = juce::jmax (peak, buffer.getMagnitude (channel, 0, buffer.getNumSamples()));

    return peak;
}
} // namespace

// Members are built in the order the class declares them, so the tree exists before the engine and
// both before the bindings. tailReporter comes last and asks for the tail at once; rt60 is still 0
// then, so the first tail it notes is the longest, 240 s.
PluginProcessor::PluginProcessor()
    : AudioProcessor (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                       .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, &undoManager, "Parameters", createParameterLayout()),
      engine (halcyra::createPatcher())
{
    // Kept as a pointer so that the audio thread needs no look-up. The cast succeeds only while
    // the layout makes "lowcut" a two-step parameter.
    lowCutParameter = dynamic_cast<juce::AudioParameterBool*> (&hostParameter (parameters, halcyra::param::lowcut));
    jassert (lowCutParameter != nullptr);

    // Resolved once, because the search takes a string and the value is read in every block.
    rt60Index = engine.findParameterIndex (parameterId (halcyra::param::rt60_param));
}

// Members go in reverse order: tailReporter is first, and its destructor stops the timer that
// reads rt60 and preDelayMs.
PluginProcessor::~PluginProcessor() = default;

//==============================================================================
const juce::String PluginProcessor::getName() const
{
    return "Halcyra";
}

void PluginProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // A negative block size would turn into a huge size_t, so -1 becomes 0 before the cast.
    engine.prepareToProcess (sampleRate, static_cast<size_t> (juce::jmax (0, maximumExpectedSamplesPerBlock)));

    adcStage.prepareAsAdc (sampleRate);
    dacStage.prepareAsDac (sampleRate);
    bypass.prepare (sampleRate, maximumExpectedSamplesPerBlock);
    idleSleep.prepare (sampleRate);

    rt60.store (engine.getParameterValue (rt60Index));

    // Sets the ramp length, 24000 samples at 48 kHz, and jumps to the current target, so a glide
    // under way ends here.
    inputLevel.reset (sampleRate, levelRampSeconds);
    outputLevel.reset (sampleRate, levelRampSeconds);
    publishLevels (0);
}

void PluginProcessor::releaseResources() {}

// The meters and the published reverb time are left as they are; only the sound's state is
// cleared.
void PluginProcessor::reset()
{
    engine.reset();
    adcStage.reset();
    dacStage.reset();
    bypass.reset();
    idleSleep.requestWake();
}

// Hosts run an instance live for as long as they like between renders (Ardour, after the reset that ends
// an export, until the next one starts), and the modulation runs on meanwhile: without this, no two
// renders of a project would start at the same phase.
void PluginProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    // Must be read before the base class stores the new flag, or the two would always agree. Only
    // the change from live to offline resets: a repeated true, or the return to live, does not.
    const auto startsRendering = isNonRealtime && ! AudioProcessor::isNonRealtime();
    AudioProcessor::setNonRealtime (isNonRealtime);

    if (startsRendering)
        reset();
}

bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    const auto output = layouts.getMainOutputChannelSet();

    // The output must be stereo; with a mono input, process fills the second channel itself.
    if (input.isDisabled() || output != juce::AudioChannelSet::stereo())
        return false;

    return input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo();
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, false);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    process (buffer, true);
}

void PluginProcessor::process (juce::AudioBuffer<float>& buffer, bool bypassed) noexcept
{
    // A decaying tail would otherwise turn into denormal arithmetic and a CPU spike in silence.
    const juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numInputs = getTotalNumInputChannels();
    const auto numOutputs = getTotalNumOutputChannels();

    // Output channels without an input arrive with undefined content. Clearing them also keeps
    // them out of the input level, which is the largest over all channels.
    for (auto channel = numInputs; channel < numOutputs; ++channel)
        buffer.clear (channel, 0, numSamples);

    // Before any stage that keeps state: a NaN from upstream would stay in the tank for good.
    replaceNonFiniteSamples (buffer, numInputs);

    // The first measurement falls in the 30th block. The counter is 0 only in a measuring block,
    // which the output measurement below uses as its signal, so both levels come from the same
    // block.
    if (++levelUpdateCounter >= blocksPerLevelUpdate)
    {
        levelUpdateCounter = 0;
        inputLevel.setTargetValue (measureLevel (buffer));
    }

    // After the input measurement and before the chain, because the engine reads both channels.
    if (numInputs == 1 && numOutputs == 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

    // Has to precede the question below, whose answer depends on the state set here.
    bypass.setBypassed (bypassed);

    if (bypass.isProcessedOnly())
        processChain (buffer);
    else
        bypass.run (buffer, [this] (juce::AudioBuffer<float>& stretch) { processChain (stretch); });

    // Taken after the cross-fade, so the meter shows what the host receives, the dry signal in
    // bypass included.
    if (levelUpdateCounter == 0)
        outputLevel.setTargetValue (measureLevel (buffer));

    // Stored once the block is done, so a tail computed inside the chain uses the estimate of an
    // earlier block.
    rt60.store (engine.getParameterValue (rt60Index));
    publishLevels (numSamples);
}

// Takes its length from the buffer, because the cross-fade may pass a stretch rather than the
// host's block. A block is skipped only if idleSleep allows it and the engine then agrees; a
// refusal from either renders it.
void PluginProcessor::processChain (juce::AudioBuffer<float>& buffer) noexcept
{
    // Read once, so that a switch moved during the block cannot engage one converter stage without
    // the other.
    const auto converting = lowCutParameter->get();
    const auto numSamples = buffer.getNumSamples();
    auto* const* channels = buffer.getArrayOfWritePointers();
    // Taken now because the chain overwrites its input. The test is for exact zero: even a very
    // faint sample counts as sound.
    const auto inputSilent = peakLevel (buffer) == 0.0f;

    // Asleep, the silent input is already the output a dead tail leaves.
    if (idleSleep.maySkip (inputSilent, converting) && engine.skipSilence (static_cast<size_t> (numSamples)))
        return;

    if (converting)
        adcStage.process (channels, buffer.getNumChannels(), numSamples);

    // In place: the engine reads both inputs before it writes the outputs. A buffer without a second
    // channel reads silence there.
    const auto numEngineChannels = static_cast<size_t> (juce::jmin (buffer.getNumChannels(), 2));
    engine.process (channels, numEngineChannels, channels, numEngineChannels, static_cast<size_t> (numSamples));

    IdleSleep::Block rendered;
    rendered.numSamples = numSamples;
    rendered.inputSilent = inputSilent;
    rendered.converting = converting;
    rendered.changeCount = engine.getDeliveredChangeCount();
    // Measured ahead of dacStage, so idleSleep judges the engine's own output.
    rendered.outputPeak = static_cast<double> (peakLevel (buffer));
    rendered.tailPeak = engine.getTailPeak();
    rendered.tailSeconds = getTailLengthSeconds();
    idleSleep.blockRendered (rendered);

    if (converting)
        dacStage.process (channels, buffer.getNumChannels(), numSamples);
}

// Moves both glides on by a whole block in one step: 480 samples of a 24000-sample ramp are 2 % of
// the way. With 0 it just publishes the current values.
void PluginProcessor::publishLevels (int numSamples) noexcept
{
    inputLevel.skip (numSamples);
    outputLevel.skip (numSamples);
    publishedInputLevel.store (inputLevel.getCurrentValue());
    publishedOutputLevel.store (outputLevel.getCurrentValue());
}

//==============================================================================
double PluginProcessor::getTailLengthSeconds() const
{
    // A reverb time of 2 s and a pre-delay of 20 ms give 0.02 + 2 * 1.3 * 2 = 5.22 s.
    return ReverbTail::secondsFor (rt60.load(), static_cast<double> (preDelayMs->load()));
}

bool PluginProcessor::acceptsMidi() const { return false; }
bool PluginProcessor::producesMidi() const { return false; }
bool PluginProcessor::isMidiEffect() const { return false; }

bool PluginProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this, parameters, &undoManager);
}

int PluginProcessor::getNumPrograms() { return 1; }
int PluginProcessor::getCurrentProgram() { return 0; }
void PluginProcessor::setCurrentProgram (int) {}
// Hosts and Steinberg's validator expect every program, the single one included, to have a name.
const juce::String PluginProcessor::getProgramName (int) { return "Default"; }
void PluginProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    PluginState::save (parameters, [this] (const auto& id) { return playingValue (id); }, destData);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The result is not used, so a refused blob wakes the instance as well; that costs some
    // rendering and changes no setting.
    PluginState::restore (parameters, [this] (const auto& id) { return playingValue (id); }, data, sizeInBytes);
    idleSleep.requestWake();
}

std::optional<double> PluginProcessor::playingValue (const juce::String& parameterID) const
{
    // Message thread (save and restore): a look-up by ID is fine here.
    const auto index = engine.findParameterIndex (parameterID.toStdString());

    // With no value from here, PluginState falls back to the parameter's own value, then to its
    // default.
    if (index == halcyra::invalidParameterIndex)
        return std::nullopt;

    return engine.getParameterValue (index);
}

juce::Point<int> PluginProcessor::getEditorSize() const
{
    // Reads the live tree, the same one setEditorSize writes to, so a new size is visible at once
    // and goes into the next save.
    return PluginState::getEditorSize (parameters.state);
}

void PluginProcessor::setEditorSize (int width, int height)
{
    PluginState::setEditorSize (parameters.state, width, height);
}

float PluginProcessor::getInputLevel() const noexcept { return publishedInputLevel.load(); }
float PluginProcessor::getOutputLevel() const noexcept { return publishedOutputLevel.load(); }
double PluginProcessor::getRt60() const noexcept { return rt60.load(); }
bool PluginProcessor::isAsleep() const noexcept { return idleSleep.isAsleep(); }
void PluginProcessor::setIdleSleepEnabled (bool shouldSleep) noexcept { idleSleep.setEnabled (shouldSleep); }
