/*
 * Checks the processor as a host sees it: bus layouts, fixed properties, level meters, the
 * reported tail, value texts and the stored editor size. Level tests rely on a block counter that
 * triggers a measurement at the thirtieth block and on a linear glide towards it, so the number of
 * blocks they run is exact. Tail tests follow one chain, from a reverb time estimate through the
 * tail formula to what the host is told and when. Change notices arrive on the message thread, so
 * the test that counts them runs the dispatch loop itself.
 */
#include "ProcessorTestSupport.h"

#include <plugin/ParameterAttributes.h>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{
using namespace halcyra::test;

constexpr int blocksPerLevelUpdate = 30;

juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& input, const juce::AudioChannelSet& output)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

TEST (PluginProcessor, AcceptsMonoOrStereoIntoStereoOnly)
{
    using Set = juce::AudioChannelSet;
    const struct { Set input, output; bool supported; } cases[] = {
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::mono(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::quadraphonic(), Set::stereo(), false },
        { Set::stereo(), Set::create5point1(), false },
        { Set::createLCR(), Set::stereo(), false },
    };

    PluginProcessor processor;

    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (layoutOf (c.input, c.output)), c.supported)
            << c.input.getDescription() << " -> " << c.output.getDescription();
}

TEST (PluginProcessor, DeclaresAStereoInputAndOutputBus)
{
    PluginProcessor processor;
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabled());
}

TEST (PluginProcessor, ReportsItsFixedProperties)
{
    PluginProcessor processor;
    EXPECT_EQ (processor.getName(), "Halcyra");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_TRUE (processor.hasEditor());

    // The caller takes ownership. Declared after the processor, the editor is destroyed first,
    // while the processor it belongs to still exists.
    const std::unique_ptr<juce::AudioProcessorEditor> editor { processor.createEditor() };
    EXPECT_NE (editor, nullptr);
}

TEST (PluginProcessor, MonoInputIsMeasuredAloneThenCopiedToBothChannels)
{
    PluginProcessor processor;
    setParameter (processor.parameters, "mix", 0.0f);
    prepareProcessor (processor, true);

    const auto output = processBlocks (processor, blocksPerLevelUpdate, [] (int, auto& block) {
        for (int i = 0; i < block.getNumSamples(); ++i)
        {
            block.setSample (0, i, 0.25f);  // constant, so its RMS is exact
            block.setSample (1, i, 0.9f);   // not an input channel: must be ignored
        }
    });

    // The second channel is cleared before measuring, so the first update aims at channel 0's level.
    const auto firstStep = static_cast<float> (testBlockSize / (0.5 * testSampleRate));
    // One block moves the glide by 512 of 24000 samples, a share of 0.02133, so the level reads
    // 0.00533. Had the 0.9 on the second channel been taken as the level, it would read 0.0192.
    EXPECT_NEAR (processor.getInputLevel(), 0.25f * firstStep, 1.0e-5f);

    // At mix 0 the output is the dry input, so identical channels in give identical channels out.
    for (int i = 0; i < output.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (0, i), output.getSample (1, i)) << i;
}

TEST (PluginProcessor, LevelsChangeEveryThirtiethBlockAndGlideOverHalfASecond)
{
    PluginProcessor processor;
    prepareProcessor (processor);
    const auto constantInput = [] (int, juce::AudioBuffer<float>& block) {
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (block.getWritePointer (channel), 0.5f, block.getNumSamples());
    };

    processBlocks (processor, blocksPerLevelUpdate - 1, constantInput);
    EXPECT_EQ (processor.getInputLevel(), 0.0f);
    EXPECT_EQ (processor.getOutputLevel(), 0.0f);

    // Block 30 measures 0.5 and glides one step towards it, to 0.5 * 512 / 24000 = 0.01067.
    processBlocks (processor, 1, constantInput);
    const auto afterFirstUpdate = processor.getInputLevel();
    EXPECT_NEAR (afterFirstUpdate, 0.5f * testBlockSize / (0.5 * testSampleRate), 1.0e-4);
    EXPECT_GT (processor.getOutputLevel(), 0.0f);

    // Rounding 46.875 up gives 47 blocks, or 24064 samples, enough to finish the 24000-sample
    // glide. The run passes another update at block 60, which finds the same constant level and so
    // the same target.
    const auto blocksInHalfASecond = static_cast<int> (std::ceil (0.5 * testSampleRate / testBlockSize));
    processBlocks (processor, blocksInHalfASecond, constantInput);
    EXPECT_FLOAT_EQ (processor.getInputLevel(), 0.5f);
}

TEST (PluginProcessor, PrepareSnapsTheLevelsToTheirTargets)
{
    PluginProcessor processor;
    prepareProcessor (processor);
    juce::Random random { 3 };
    processBlocks (processor, blocksPerLevelUpdate, [&] (int, auto& block) { fillWithNoise (block, random, 0.5f); });
    // After the thirtieth block the level has covered about 2 % of its way, which leaves room for
    // the jump that preparing again must make.
    const auto gliding = processor.getInputLevel();
    ASSERT_GT (gliding, 0.0f);

    processor.prepareToPlay (testSampleRate, testBlockSize);
    EXPECT_GT (processor.getInputLevel(), gliding);
}

TEST (PluginProcessor, EachInstanceCountsItsOwnBlocks)
{
    PluginProcessor first, second;
    prepareProcessor (first);
    prepareProcessor (second);
    const auto loud = [] (int, juce::AudioBuffer<float>& block) {
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (block.getWritePointer (channel), 0.5f, block.getNumSamples());
    };

    // Fifteen blocks in each instance make thirty together: a counter shared between them would
    // trigger an update in the second one here.
    processBlocks (first, blocksPerLevelUpdate / 2, loud);
    processBlocks (second, blocksPerLevelUpdate / 2, loud);
    EXPECT_EQ (first.getInputLevel(), 0.0f);
    EXPECT_EQ (second.getInputLevel(), 0.0f);

    processBlocks (first, blocksPerLevelUpdate / 2, loud);
    EXPECT_GT (first.getInputLevel(), 0.0f);
    EXPECT_EQ (second.getInputLevel(), 0.0f);
}

TEST (PluginProcessor, ReverbTimeIsZeroUntilPreparedThenReadFromTheEngine)
{
    PluginProcessor processor;
    EXPECT_EQ (processor.getRt60(), 0.0);

    // The host parameter reaches the engine's table at once, so prepare reads it back.
    setParameter (processor.parameters, "rt60_param", 1234.0f);
    prepareProcessor (processor);
    EXPECT_NEAR (processor.getRt60(), 1234.0, 0.01);
}

TEST (PluginProcessor, ZeroLengthBlockIsHarmless)
{
    PluginProcessor processor;
    prepareProcessor (processor);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;

    // Thirty empty blocks bring the level update round with no samples to measure. Comparing with
    // 0 also catches a 0 / 0 there, because a NaN is equal to no number.
    for (int i = 0; i < blocksPerLevelUpdate; ++i)
        processor.processBlock (empty, midi);

    EXPECT_EQ (processor.getInputLevel(), 0.0f);
    EXPECT_EQ (processor.getOutputLevel(), 0.0f);
}

TEST (ReverbTail, IsThePreDelayAndTwiceTheReverbTimeWithinItsBounds)
{
    constexpr auto infinite = std::numeric_limits<double>::infinity();
    // The expected tail is the pre-delay in seconds plus 2.6 times the reverb time: 0.02 + 2.6 *
    // 5.1 = 13.28. The sum is capped at 240, as 2.6 * 120 = 312 shows, and a reverb time above 500
    // gives infinity, while 500 itself is still finite. An estimate of 0 gives the cap, so a decay
    // not yet known is not cut early.
    const struct { double reverbTime, preDelayMs, tail; } cases[] = {
        { 5.1, 20.0, 13.28 }, { 0.3, 0.0, 0.78 }, { 2.0, 500.0, 5.7 },
        { 86.0, 500.0, 224.1 }, { 120.0, 0.0, 240.0 }, { 500.0, 0.0, 240.0 },
        { 500.01, 0.0, infinite }, { 6907.0, 20.0, infinite },
        { 0.0, 20.0, 240.0 }, // nothing estimated yet
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (ReverbTail::secondsFor (c.reverbTime, c.preDelayMs), c.tail) << c.reverbTime << " s, " << c.preDelayMs << " ms";
}

TEST (PluginProcessor, ReportedTailFollowsTheReverbAndCoversItsDecay)
{
    PluginProcessor processor;
    EXPECT_EQ (processor.getTailLengthSeconds(), ReverbTail::longestSeconds) << "before any estimate";

    setParameter (processor.parameters, "mix", 100.0f);
    prepareProcessor (processor);
    const auto blocksPerSecond = static_cast<int> (testSampleRate) / testBlockSize;
    // 14 runs of 93 blocks are 666624 samples, about 13.9 s, which has to reach past the tail so
    // that its end can be measured.
    const auto response = processBlocks (processor, 14 * blocksPerSecond, [] (int block, juce::AudioBuffer<float>& buffer) {
        if (block == 0)
            for (int channel = 0; channel < 2; ++channel)
                buffer.setSample (channel, 0, 1.0f);
    });

    const auto tail = processor.getTailLengthSeconds();
    EXPECT_NEAR (tail, 0.02 + 2.6 * processor.getRt60(), 1.0e-6);
    // The 0.1 s window that starts at the tail must end inside the recording, or the level reading
    // below would run past the buffer.
    ASSERT_LT (tail + 0.1, response.getNumSamples() / testSampleRate);

    // Where the host cuts, the reverb has fallen by about 120 dB from its early level.
    const auto levelAt = [&] (double seconds) {
        const auto start = static_cast<int> (seconds * testSampleRate);
        const auto length = static_cast<int> (0.1 * testSampleRate);
        // The floor of -400 replaces the default of -100 dB, at which a deep decay would be cut
        // off and a drop of 110 dB might not show.
        return juce::Decibels::gainToDecibels (juce::jmax (response.getRMSLevel (0, start, length), response.getRMSLevel (1, start, length)), -400.0f);
    };
    // The early level is taken from 50 to 150 ms, and the limit of -110 dB leaves 10 dB of room
    // for the fluctuation of such short windows.
    const auto early = levelAt (0.05);
    RecordProperty ("decayAtTailDecibels", juce::String (levelAt (tail) - early).toStdString());
    EXPECT_LT (levelAt (tail) - early, -110.0f);

    setParameter (processor.parameters, "r_Feedback", 100.0f);
    setParameter (processor.parameters, "Size", 100.0f);
    // A second of silence gives the new feedback and size time to reach the estimate.
    processBlocks (processor, blocksPerSecond, [] (int, auto&) {});
    EXPECT_GT (processor.getTailLengthSeconds(), 150.0);
    EXPECT_LE (processor.getTailLengthSeconds(), ReverbTail::longestSeconds);
}

TEST (PluginProcessor, TailIsInfiniteWhileTheReadoutShowsInfinity)
{
    PluginProcessor processor;
    setParameter (processor.parameters, "rt60_param", 1000.0f);
    prepareProcessor (processor);
    ASSERT_GT (processor.getRt60(), 500.0);
    EXPECT_TRUE (std::isinf (processor.getTailLengthSeconds()));
}

/// Counts the processor's change notices, as a host wrapper would receive them.
struct ChangeCounter final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        // On another thread the assertion leaves the function at once, so such a notice fails the
        // test and goes uncounted.
        ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        // A changed tail is expected to arrive with the latency flag, so notices without it are
        // left out of the count.
        notices += details.latencyChanged ? 1 : 0;
    }
    int notices = 0;
};

TEST (PluginProcessor, HostIsToldOfAChangedTailAFewTimesASecondAtMost)
{
    PluginProcessor processor;
    ChangeCounter counter;
    processor.addListener (&counter);
    setParameter (processor.parameters, "Size", 0.0f);
    prepareProcessor (processor);

    // A size that keeps moving makes the estimate change with every block.
    constexpr int steps = 12;
    for (int step = 0; step < steps; ++step)
    {
        setParameter (processor.parameters, "Size", 100.0f * (step % 2));
        processBlocks (processor, 4, [] (int, auto&) {});
        // Notices are delivered while the message loop runs; 100 ms per step makes the test last
        // about 1.2 s.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }

    // The counter is destroyed before the processor, so it has to be taken off the listener list
    // first.
    processor.removeListener (&counter);
    const auto seconds = steps * 0.1;
    EXPECT_GE (counter.notices, 1);
    // At up to four notices a second, 1.2 s allows 4.8, cut to 4, and one more for a notice at the
    // very start, so the limit is 5.
    EXPECT_LE (counter.notices, static_cast<int> (seconds * 4.0) + 1);
}

TEST (PluginProcessor, NonFiniteValuesReadAsTheirNameAndUnit)
{
    using Text = juce::String (*) (float, int);
    const struct { Text toText; const char* unit; } texts[] = {
        { ParameterAttributes::percentText, " %" },
        { ParameterAttributes::millisecondsText, " ms" },
        { ParameterAttributes::hertzText, " hz" },
        { ParameterAttributes::decibelText, " dB" },
    };
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    const struct { float value; const char* name; } values[] = { { nan, "nan" }, { -nan, "nan" }, { inf, "inf" }, { -inf, "-inf" } };

    for (const auto& text : texts)
        for (const auto& v : values)
            EXPECT_EQ (text.toText (v.value, 100), juce::String (v.name) + text.unit);

    // What a host shows once it has sent a NaN.
    PluginProcessor processor;
    auto* mix = processor.parameters.getParameter ("mix");
    // NaN survives the conversion from the normalised value to percent, so the text function sees
    // it unchanged.
    mix->setValueNotifyingHost (nan);
    EXPECT_EQ (mix->getCurrentValueAsText(), "nan %");
}

TEST (PluginProcessor, EditorSizeDefaultsTo640By280AndIsStoredInTheState)
{
    PluginProcessor processor;
    EXPECT_EQ (processor.getEditorSize(), juce::Point<int> (640, 280));

    processor.setEditorSize (960, 420);
    EXPECT_EQ (processor.getEditorSize(), juce::Point<int> (960, 420));
    const auto editor = processor.parameters.state.getChildWithName ("editor");
    EXPECT_EQ (static_cast<int> (editor.getProperty ("width")), 960);
    EXPECT_EQ (static_cast<int> (editor.getProperty ("height")), 420);
    // Resizing the window writes to the state tree but must not become a step the user can undo.
    EXPECT_FALSE (processor.undoManager.canUndo());
}
} // namespace
