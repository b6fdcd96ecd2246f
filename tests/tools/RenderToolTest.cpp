/*
 * Runs the command-line renderer in-process and checks its exit status, its two text streams and
 * the files it leaves behind. The fixture gives each test its own temporary folder: inputs go
 * there through writeWav or as plain text, run hands a command line to runRenderTool, and readWav
 * loads a result for inspection. Tests about saved state also feed the stored bytes to a fresh
 * plug-in instance and compare parameter values. The parameterised suite at the end reuses the
 * fixture for a table of command lines that must fail.
 */
#include "BufferChecks.h"
#include "render/AudioFiles.h"
#include "render/RenderTool.h"

#include <plugin/FactoryPresets.h>
#include <presets/Vst3PresetFile.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace halcyra::render
{
namespace
{

// What one call of the tool left behind: its return status and everything it wrote to its output
// and error streams.
struct ToolRun
{
    int status;
    std::string out, err;
};

/// A scratch folder per test, and the tool run inside it.
class RenderToolTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs without its
    // folder.
    void SetUp() override
    {
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("halcyra-render-test-" + juce::Uuid().toString()); // unique across parallel test processes
        ASSERT_TRUE (folder.createDirectory().wasOk());
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Splits the command line at whitespace, with no special meaning for quotes, so an argument or
    // file name used in these tests cannot contain a space.
    ToolRun run (const juce::String& commandLine) const
    {
        std::ostringstream out, err;
        // The scratch folder is passed in as an argument rather than set as the process's working
        // directory. Relative names such as demo.wav are then looked up there by the tests.
        const auto status = runRenderTool (juce::StringArray::fromTokens (commandLine, false), folder, out, err);
        return { status, out.str(), err.str() };
    }

    // Also takes a relative path with slashes, such as out/one.wav, because getChildFile resolves
    // it against the folder.
    juce::File file (const juce::String& name) const { return folder.getChildFile (name); }

    // Writes a single 0.5 sample at the start of every channel, followed by silence. numSamples
    // must be at least 1 for that sample to exist. The ASSERT macros return from this helper only,
    // so after a failure here the calling test still carries on, already marked as failed.
    void writeWav (const juce::String& name, int numChannels, double sampleRate, int bitDepth, int numSamples) const
    {
        juce::AudioBuffer<float> buffer (numChannels, numSamples);
        // A new AudioBuffer has undefined contents, so the silence after the first sample has to
        // be written explicitly.
        buffer.clear();
        for (int channel = 0; channel < numChannels; ++channel)
            buffer.setSample (channel, 0, 0.5f);

        // Opening, writing and committing must happen in this order, and each step is checked on
        // its own so that a failure shows which one went wrong.
        std::unique_ptr<OutputFile> output;
        ASSERT_TRUE (OutputFile::open (file (name), sampleRate, numChannels, bitDepth, output).wasOk());
        ASSERT_TRUE (output->write (buffer, 0, numSamples));
        ASSERT_TRUE (output->commit().wasOk());
    }

    /// The file's samples, or an empty buffer if it does not read.
    juce::AudioBuffer<float> readWav (const juce::String& name, double& sampleRate, int& bitDepth) const
    {
        // When the file does not read, sampleRate and bitDepth keep the caller's values. The tests
        // start them at 0, so a failed read cannot pass for a real rate or depth.
        std::unique_ptr<juce::AudioFormatReader> reader (getAudioFormats().createReaderFor (file (name)));
        if (reader == nullptr)
            return {};

        juce::AudioBuffer<float> buffer ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
        sampleRate = reader->sampleRate;
        // Floating-point files are reported as 32, which lets the tests compare the result
        // directly with the value given to --bits.
        bitDepth = reader->usesFloatingPointData ? 32 : (int) reader->bitsPerSample;
        return buffer;
    }

    juce::File folder;
};

// With no input file named, the tool renders its own signal. The fixed --tail makes the exact
// length predictable.
TEST_F (RenderToolTest, RendersTheBuiltInSignalToAFiniteStereoFileOfTheExpectedLength)
{
    const auto result = run ("-o demo.wav --tail 1 --quiet");
    ASSERT_EQ (result.status, exitSuccess) << result.err;

    double sampleRate = 0.0;
    int bitDepth = 0;
    const auto demo = readWav ("demo.wav", sampleRate, bitDepth);

    EXPECT_EQ (sampleRate, 48000.0);
    EXPECT_EQ (bitDepth, 24);
    ASSERT_EQ (demo.getNumChannels(), 2);
    // 48000 * 5 / 2 is 120000 samples, and the tail adds 48000, so the file must hold 168000.
    EXPECT_EQ (demo.getNumSamples(), 48000 * 5 / 2 + 48000); // 2.5 s of signal, then the 1 s tail
    EXPECT_TRUE (test::allFinite (demo));
    // A peak above 0.01, about -40 dBFS, shows that the channel is not silent. Both channels are
    // checked because a stereo file could still carry sound on one side only.
    EXPECT_GT (demo.getMagnitude (0, 0, demo.getNumSamples()), 0.01f);
    EXPECT_GT (demo.getMagnitude (1, 0, demo.getNumSamples()), 0.01f);
    EXPECT_TRUE (result.err.empty()) << "--quiet prints nothing: " << result.err;
}

// Leaves out --tail, so the tool has to decide from the rendered sound itself where the file ends.
TEST_F (RenderToolTest, AutomaticTailEndsWhereTheOutputFallsBelowMinus90Dbfs)
{
    const auto result = run ("-o demo.wav --bits 32");
    ASSERT_EQ (result.status, exitSuccess) << result.err;
    EXPECT_TRUE (juce::String (result.err).contains ("wrote")) << result.err;

    double sampleRate = 0.0;
    int bitDepth = 0;
    const auto demo = readWav ("demo.wav", sampleRate, bitDepth);
    const auto inputLength = 48000 * 5 / 2;
    // About 3.2e-5 as a linear amplitude.
    const auto threshold = juce::Decibels::decibelsToGain (-90.0f);

    ASSERT_GT (demo.getNumSamples(), inputLength);
    // The tail may last 30 s at most: 120000 + 1440000 = 1560000 samples.
    EXPECT_LE (demo.getNumSamples(), inputLength + 30 * 48000);
    EXPECT_EQ (bitDepth, 32);
    EXPECT_TRUE (test::allFinite (demo));
    const auto last = demo.getNumSamples() - 1;
    // The last frame must still reach the threshold in at least one channel. A file that ran on
    // too long would end in a quieter frame and fail here. The louder channel decides, since the
    // tail has to last until both have faded.
    EXPECT_GE (juce::jmax (std::abs (demo.getSample (0, last)), std::abs (demo.getSample (1, last))), threshold);
}

// The input differs from the 48000 Hz, 24-bit stereo of the built-in render in channel count, rate
// and depth, so a default that slips through would show.
TEST_F (RenderToolTest, MonoInputBecomesStereoOutputAtTheInputsRateAndDepth)
{
    // 4410 samples do not divide evenly by the block size of 100, nor does the full 26460-sample
    // result, so a partial block is covered too.
    writeWav ("mono.wav", 1, 44100.0, 16, 4410);
    const auto result = run ("mono.wav -o wet.wav --tail 0.5 --block 100");
    ASSERT_EQ (result.status, exitSuccess) << result.err;

    double sampleRate = 0.0;
    int bitDepth = 0;
    const auto wet = readWav ("wet.wav", sampleRate, bitDepth);

    EXPECT_EQ (wet.getNumChannels(), 2);
    EXPECT_EQ (sampleRate, 44100.0);
    EXPECT_EQ (bitDepth, 16);
    // The tail is counted at the input's rate: 0.5 s * 44100 = 22050 samples, not the 24000 it
    // would be at 48000.
    EXPECT_EQ (wet.getNumSamples(), 4410 + 22050);
}

// The values travel from the command line to a.bin, from there to b.bin, and then into a new
// plug-in instance. The second run gets no --set, so it can know them only through a.bin.
TEST_F (RenderToolTest, SavedStateRestoresEveryParameterThroughThePresetFile)
{
    ASSERT_EQ (run ("--set mix=80 --set Size=30 --set lowcut=on --set himid_lev=-12.5 --save-state a.bin").status,
               exitSuccess);
    ASSERT_EQ (run ("--preset-file a.bin --save-state b.bin").status, exitSuccess);

    juce::MemoryBlock saved;
    ASSERT_TRUE (file ("b.bin").loadFileAsData (saved));
    // Two fresh instances start from the same defaults: one is given the saved state, the other
    // has the four values set directly.
    std::unique_ptr<juce::AudioProcessor> expected (createPluginFilter()), restored (createPluginFilter());
    restored->setStateInformation (saved.getData(), (int) saved.getSize());

    // These are the values of the first command line in plain units, with lowcut=on written as 1.
    // convertTo0to1 is needed because setValueNotifyingHost takes a normalised value between 0 and
    // 1.
    for (const auto& [id, value] : { std::pair { "mix", 80.0f }, { "Size", 30.0f }, { "lowcut", 1.0f },
                                     { "himid_lev", -12.5f } })
        for (auto* parameter : expected->getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged->getParameterID() == id)
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));

    const auto& restoredParameters = restored->getParameters();
    const auto& expectedParameters = expected->getParameters();
    ASSERT_EQ (restoredParameters.size(), expectedParameters.size());

    // All parameters are compared, not just the four that were set, so a state that disturbs
    // another default fails as well. The comparison is exact: two trips through a file must not
    // change a value.
    for (int i = 0; i < restoredParameters.size(); ++i)
        EXPECT_EQ (restoredParameters[i]->getValue(), expectedParameters[i]->getValue())
            << restoredParameters[i]->getName (32);
}

// A value outside the range is not an error: the run succeeds, and the warning names the value
// given, the range and the value used. One case lies above the range and one below it.
TEST_F (RenderToolTest, OutOfRangeValueIsClampedWithAWarningNamingTheRange)
{
    const auto result = run ("--set mix=150 --set pre_del=-3 --list-parameters");
    ASSERT_EQ (result.status, exitSuccess) << result.err;

    EXPECT_TRUE (juce::String (result.err).contains ("mix=150 is outside 0..100; using 100")) << result.err;
    EXPECT_TRUE (juce::String (result.err).contains ("pre_del=-3 is outside 0..500; using 0")) << result.err;
    // The listing must show the clamped value, which means --set takes effect before
    // --list-parameters prints.
    EXPECT_TRUE (juce::String (result.out).contains ("100 %")) << result.out;
}

TEST_F (RenderToolTest, ListsEveryParameterWithRangeDefaultAndText)
{
    const auto result = run ("--list-parameters");
    ASSERT_EQ (result.status, exitSuccess) << result.err;

    juce::StringArray lines;
    // Trailing newlines are trimmed so that they cannot add an empty line to the count below.
    lines.addLines (juce::String (result.out).trimEnd());
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_EQ (lines.size(), processor->getParameters().size() + 1); // a header, then one line each

    EXPECT_TRUE (lines[0].startsWith ("ID"));
    // The spaces are part of the expected text, so changing a column width in the listing breaks
    // this check.
    EXPECT_TRUE (lines.joinIntoString ("\n").contains ("pre_del      pre delay     0..500         20        20.0 ms"))
        << result.out;
}

// An impulse render ends at a lower level than the -90 dBFS of an ordinary one. It needs --bits 32
// because a 16-bit step, about 3.1e-5, is too coarse to hold a sample near 1e-6.
TEST_F (RenderToolTest, ImpulseTailEndsOnceTheResponseFallsBelowMinus120Dbfs)
{
    const auto result = run ("--impulse -o impulse.wav --bits 32 --set mix=100 --set r_Feedback=20");
    ASSERT_EQ (result.status, exitSuccess) << result.err;
    // No warning means that both ids were recognised and both values lay within their ranges.
    EXPECT_FALSE (juce::String (result.err).contains ("warning")) << result.err;

    double sampleRate = 0.0;
    int bitDepth = 0;
    const auto response = readWav ("impulse.wav", sampleRate, bitDepth);
    const auto last = response.getNumSamples() - 1;

    ASSERT_GT (last, 0);
    // Staying under 30 s shows that the tail ended by level and was not stopped by the longest
    // allowed length.
    EXPECT_LT (response.getNumSamples(), 30 * 48000);
    // 1.0e-6 is -120 dBFS as a linear amplitude. As with the automatic tail, the last frame must
    // still reach it in one channel.
    EXPECT_GE (juce::jmax (std::abs (response.getSample (0, last)), std::abs (response.getSample (1, last))),
               1.0e-6f);
}

// No -o is given, so the analysis works without a WAV output. The report must reach the output
// stream even with -q.
TEST_F (RenderToolTest, ImpulseAnalysisReportsDecayTimesAndDrawsTheirCurves)
{
    const auto result = run ("--impulse --analyse --set mix=100 --plot decay.png -q");
    ASSERT_EQ (result.status, exitSuccess) << result.err;

    const juce::String out (result.out);
    EXPECT_TRUE (out.contains ("EDT")) << out;
    EXPECT_TRUE (out.contains ("rt60 estimate")) << out;
    EXPECT_FALSE (out.contains ("n/a")) << out;
    EXPECT_TRUE (out.contains ("left/right correlation")) << out;

    // loadFrom gives an invalid image of width 0 when the file is missing or unreadable, so the
    // size checks cover that case too.
    const auto plot = juce::ImageFileFormat::loadFrom (file ("decay.png"));
    EXPECT_EQ (plot.getWidth(), 900);
    EXPECT_EQ (plot.getHeight(), 520);
}

TEST_F (RenderToolTest, AnalysisAsJsonCarriesEveryFigureOfTheText)
{
    const auto result = run ("--impulse --analyse --json --preset Ambience --set mix=100 -q");
    ASSERT_EQ (result.status, exitSuccess) << result.err;

    // The whole output stream is parsed, so any other text printed beside the JSON would make this
    // fail.
    const auto json = juce::JSON::parse (juce::String (result.out));
    ASSERT_TRUE (json.isObject()) << result.out;
    EXPECT_EQ ((double) json["sampleRate"], 48000.0);

    for (const auto* channel : { "left", "right" })
        for (const auto* time : { "edt", "t20", "t30" })
        {
            // A missing key yields a void var, which isDouble rejects, so an absent figure cannot
            // pass as 0.
            const auto value = json[channel][time];
            ASSERT_TRUE (value.isDouble()) << channel << " " << time;
            EXPECT_GT ((double) value, 0.1);
            EXPECT_LT ((double) value, 3.0);
        }

    // The preset's 2 ms pre-delay plus the diffuser's build-up, a few milliseconds.
    EXPECT_GT ((double) json["onsetSeconds"], 0.002);
    // At 48000 Hz the two limits are 96 and 480 samples.
    EXPECT_LT ((double) json["onsetSeconds"], 0.010);
    EXPECT_TRUE (json["correlation"]["overall"].isDouble());
    EXPECT_TRUE (json["pluginRt60"].isDouble());
}

/// The real value of every host parameter after restoring a saved state.
std::vector<float> restoredValues (const juce::File& stateFile)
{
    // The checks in this function use EXPECT because the ASSERT macros work only in functions that
    // return void.
    juce::MemoryBlock state;
    EXPECT_TRUE (stateFile.loadFileAsData (state));
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    processor->setStateInformation (state.getData(), (int) state.getSize());

    std::vector<float> values;
    for (auto* parameter : processor->getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// Reaches the same preset in three ways: by name, through a .vstpreset file and by setting each of
// its values. The last serves as the reference, since it does not depend on the preset being
// looked up or unpacked.
TEST_F (RenderToolTest, APresetByNameOrByItsVst3FileGivesTheValuesOfItsRow)
{
    const auto& preset = *FactoryPresets::find ("Cathedral");
    // The local variable hides the fixture's method file, which is why the calls below go through
    // this->file.
    const presets::Vst3Preset file { presets::getProcessorClassId(), FactoryPresets::makeState (preset), {} };
    // Pointer and size come from two separate temporaries with the same contents. Both live until
    // the end of the full expression, so the pointer stays valid while the file is written.
    ASSERT_TRUE (this->file ("Cathedral.vstpreset").replaceWithData (presets::writeVst3Preset (file).getData(),
                                                                      presets::writeVst3Preset (file).getSize()));

    // Values and ids are matched by index: values[i] belongs to parameterIds[i].
    juce::String setEveryValue;
    for (size_t i = 0; i < preset.values.size(); ++i)
        setEveryValue << " --set " << FactoryPresets::parameterIds[i] << "=" << juce::String (preset.values[i]);

    // The name is given in lower case although the preset is called Cathedral, so the lookup must
    // ignore case.
    ASSERT_EQ (run ("--preset cathedral --save-state by-name.bin").status, exitSuccess);
    ASSERT_EQ (run ("--preset-file Cathedral.vstpreset --save-state by-file.bin").status, exitSuccess);
    ASSERT_EQ (run (setEveryValue + " --save-state by-values.bin").status, exitSuccess);

    const auto expected = restoredValues (this->file ("by-values.bin"));
    EXPECT_EQ (restoredValues (this->file ("by-name.bin")), expected);
    EXPECT_EQ (restoredValues (this->file ("by-file.bin")), expected);
}

TEST_F (RenderToolTest, ListsEveryFactoryPresetWithTheSettingsThatTellThemApart)
{
    const auto result = run ("--list-presets");
    ASSERT_EQ (result.status, exitSuccess) << result.err;

    juce::StringArray lines;
    lines.addLines (juce::String (result.out).trimEnd());
    ASSERT_EQ (lines.size(), (int) FactoryPresets::getAll().size() + 1);

    // The leading newline ties the name to the start of a line, which works for the first preset
    // too because a header comes before it. The trailing space stops a name from matching a longer
    // one that begins the same way.
    for (const auto& preset : FactoryPresets::getAll())
        EXPECT_TRUE (lines.joinIntoString ("\n").contains (juce::String ("\n") + preset.name + " ")) << preset.name;
}

// Puts the unreadable input between two good ones and a missing one last, so the batch has to
// carry on after a failure. The good files differ in rate, depth and channel count, which must be
// handled per input.
TEST_F (RenderToolTest, ABatchRendersEveryGoodInputAndNamesTheOneThatFailed)
{
    writeWav ("one.wav", 2, 48000.0, 24, 4800);
    writeWav ("two.wav", 1, 44100.0, 16, 4410);
    ASSERT_TRUE (file ("bad.wav").replaceWithText ("RIFF? no."));
    ASSERT_TRUE (file ("out").createDirectory().wasOk());
    ASSERT_TRUE (file ("out/bad.wav").replaceWithText ("an older render, kept"));

    const auto result = run ("one.wav bad.wav two.wav missing.wav -o out/ --tail 0.5");

    // A batch with some failures still counts as failed, even though the good inputs were
    // rendered.
    EXPECT_EQ (result.status, exitFailure);
    const juce::String err (result.err);
    EXPECT_TRUE (err.contains ("bad.wav: ")) << err;
    EXPECT_TRUE (err.contains ("missing.wav: cannot find input")) << err;
    EXPECT_TRUE (err.contains ("2 of 4 inputs failed (bad.wav, missing.wav)")) << err;

    double sampleRate = 0.0;
    int bitDepth = 0;
    EXPECT_EQ (readWav ("out/one.wav", sampleRate, bitDepth).getNumSamples(), 4800 + 24000);
    EXPECT_EQ (readWav ("out/two.wav", sampleRate, bitDepth).getNumSamples(), 4410 + 22050);
    // Holds the rate from the most recent readWav call, the one for two.wav.
    EXPECT_EQ (sampleRate, 44100.0);
    EXPECT_EQ (file ("out/bad.wav").loadFileAsString(), "an older render, kept");
    EXPECT_FALSE (file ("out/missing.wav").exists());
    // The three files are one.wav, two.wav and the older bad.wav. A partial or temporary file left
    // by a failed render would raise the count.
    EXPECT_EQ (file ("out").getNumberOfChildFiles (juce::File::findFiles), 3) << "a stray file was left behind";
}

// The file under test comes second in the batch, so reverberation or other state left over from
// a.wav would show up in its output.
TEST_F (RenderToolTest, EachInputOfABatchRendersAsItWouldAlone)
{
    // 32-bit input gives 32-bit output, as the depth follows the input, so the comparison is not
    // blurred by rounding to integers.
    writeWav ("a.wav", 2, 48000.0, 32, 2000);
    writeWav ("b.wav", 2, 48000.0, 32, 2000);

    ASSERT_EQ (run ("a.wav b.wav -o batch/ --tail 1 --preset Chamber -q").status, exitSuccess);
    ASSERT_EQ (run ("b.wav -o alone.wav --tail 1 --preset Chamber -q").status, exitSuccess);

    double sampleRate = 0.0;
    int bitDepth = 0;
    const auto inBatch = readWav ("batch/b.wav", sampleRate, bitDepth);
    const auto alone = readWav ("alone.wav", sampleRate, bitDepth);
    // This has to be a fatal check, since the loop below indexes both buffers with the length of
    // one.
    ASSERT_EQ (inBatch.getNumSamples(), alone.getNumSamples());

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < alone.getNumSamples(); ++i)
            ASSERT_EQ (inBatch.getSample (channel, i), alone.getSample (channel, i)) << channel << " " << i;
}

struct FailureCase
{
    const char* commandLine;
    // A fragment that the error stream must contain; the rest of the message is free to change.
    const char* messagePart;
};

/// Errors exit with status 2, say what went wrong and leave an existing output untouched.
class RenderToolFailure : public RenderToolTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P (RenderToolFailure, ExitsWithStatusTwoAndOverwritesNothing)
{
    const juce::String original ("not audio, but must survive");
    ASSERT_TRUE (file ("existing.wav").replaceWithText (original));
    ASSERT_TRUE (file ("garbage.wav").replaceWithText ("RIFF? no."));
    ASSERT_TRUE (file ("song.mp3").replaceWithText ("ID3"));
    ASSERT_TRUE (file ("foreign.bin").replaceWithText ("not a tree"));
    writeWav ("six.wav", 6, 48000.0, 16, 100);
    writeWav ("stereo.wav", 2, 48000.0, 16, 100);
    ASSERT_TRUE (file ("short.vstpreset").replaceWithText ("VST3 and nothing more"));

    // Adds the command line to any failure reported below, which tells the rows apart.
    SCOPED_TRACE (GetParam().commandLine);
    const auto result = run (GetParam().commandLine);

    EXPECT_EQ (result.status, exitFailure);
    EXPECT_TRUE (juce::String (result.err).contains (GetParam().messagePart)) << result.err;
    EXPECT_EQ (file ("existing.wav").loadFileAsString(), original);
    // The seven files are the ones created above. A row that needs another fixture file has to
    // raise this number too. It also catches new outputs, such as existing.mp3, that a failing run
    // must not create.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 7) << "a stray file was left behind";
}

// Most rows aim at existing.wav, so a tool that opened its output before checking its arguments
// would destroy the text there and be caught.
INSTANTIATE_TEST_SUITE_P (Table, RenderToolFailure, ::testing::Values (
    FailureCase { "missing.wav -o existing.wav", "cannot find input" },
    FailureCase { "garbage.wav -o existing.wav", "not a valid WAV file" },
    FailureCase { "song.mp3 -o existing.wav", "unsupported input format" },
    FailureCase { "six.wav -o existing.wav", "takes mono or stereo" },
    FailureCase { "stereo.wav -o existing.mp3", "unsupported output format" },
    FailureCase { "stereo.wav -o stereo.wav", "refusing to overwrite" },
    FailureCase { "stereo.wav -o existing.aiff --bits 32", "needs a .wav file" },
    FailureCase { "--set sise=50 -o existing.wav", "unknown parameter \"sise\"; did you mean Size?" },
    FailureCase { "--set mix=lots -o existing.wav", "\"lots\" is not a number" },
    FailureCase { "--set lowcut=maybe -o existing.wav", "\"maybe\" is not a number" },
    FailureCase { "--preset-file foreign.bin -o existing.wav", "is not a saved Halcyra state" },
    FailureCase { "--preset-file nowhere.bin -o existing.wav", "cannot read preset" },
    FailureCase { "--preset-file short.vstpreset -o existing.wav", "a VST 3 preset file cut short" },
    FailureCase { "-o no/such/folder/out.wav", "no folder for" },
    FailureCase { "--tail x -o existing.wav", "--tail expects a number" }));

} // namespace
} // namespace halcyra::render
