/*
 * Feeds command lines written as plain strings to the option parser and compares the filled-in
 * RenderOptions, or the failure message, with what is expected. A shared helper splits each string
 * and resolves it against one fixed folder, so expected paths are built from that same folder.
 * Accepted lines have a test each, while refused ones are rows of a table run through a single
 * parameterised test. No test creates a file or renders anything, so the results rest on the text
 * of the arguments.
 */
#include "render/CommandLine.h"

#include <gtest/gtest.h>

namespace halcyra::render
{
namespace
{

const auto workingDirectory = juce::File::getSpecialLocation (juce::File::tempDirectory);

// Splits at whitespace and gives quotes no special treatment, so a path or value containing a
// space would arrive as several arguments. An empty string yields no arguments at all.
juce::Result parse (const juce::String& commandLine, RenderOptions& options)
{
    return parseCommandLine (juce::StringArray::fromTokens (commandLine, false), workingDirectory, options);
}

TEST (CommandLine, ReadsEveryOptionInBothSpellings)
{
    RenderOptions options;
    // Mixes "--name value" with "--name=value", and repeats --set to show that assignments add up
    // in the order given.
    ASSERT_TRUE (parse ("in.wav --output=out.wav --set mix=100 --set Size=30 --preset-file a.bin "
                        "--save-state b.bin --block 64 --tail=2.5 --bits 32 -q",
                        options).wasOk());

    EXPECT_EQ (options.inputs, std::vector<juce::File> { workingDirectory.getChildFile ("in.wav") });
    EXPECT_EQ (options.output, workingDirectory.getChildFile ("out.wav"));
    // Asserted, not just expected, because the next lines index into the vector.
    ASSERT_EQ (options.assignments.size(), 2u);
    EXPECT_EQ (options.assignments[0].id, "mix");
    EXPECT_EQ (options.assignments[0].value, "100");
    // The id keeps the capital it was typed with and the value stays text; parsing converts
    // neither.
    EXPECT_EQ (options.assignments[1].id, "Size");
    EXPECT_EQ (options.assignments[1].value, "30");
    EXPECT_EQ (options.presetFile, workingDirectory.getChildFile ("a.bin"));
    EXPECT_EQ (options.saveStateFile, workingDirectory.getChildFile ("b.bin"));
    EXPECT_EQ (options.blockSize, 64);
    // An exact comparison is fine here, since 2.5 has an exact binary representation.
    EXPECT_EQ (options.tailSeconds, 2.5);
    EXPECT_EQ (options.bitDepth, 32);
    EXPECT_TRUE (options.quiet);
    EXPECT_FALSE (options.impulse);
}

TEST (CommandLine, DefaultsRenderTheBuiltInSignalWithAnAutomaticTail)
{
    RenderOptions options;
    ASSERT_TRUE (parse ("-o out.wav", options).wasOk());

    EXPECT_TRUE (options.inputs.empty());
    EXPECT_EQ (options.blockSize, 512);
    // An empty optional keeps "not given" distinct from an explicit value such as --tail 0, which
    // lies inside the accepted 0..600.
    EXPECT_FALSE (options.tailSeconds.has_value());
    EXPECT_FALSE (options.bitDepth.has_value());
    EXPECT_EQ (options.sampleRate, 48000.0);
}

TEST (CommandLine, AbsolutePathsStayAsGiven)
{
    const auto elsewhere = workingDirectory.getChildFile ("elsewhere/out.wav");
    RenderOptions options;
    ASSERT_TRUE (parse ("-o " + elsewhere.getFullPathName(), options).wasOk());
    EXPECT_EQ (options.output, elsewhere);
}

TEST (CommandLine, SeveralInputsGoIntoTheOutputFolderUnderTheirOwnNames)
{
    RenderOptions options;
    // The trailing slash marks the output as a folder. Only the file name of an input is kept, so
    // sub/b.aiff becomes out/b.aiff; this is also why a.wav and sub/a.wav together are refused in
    // the table below.
    ASSERT_TRUE (parse ("a.wav sub/b.aiff -o out/ --preset cathedral", options).wasOk());

    ASSERT_EQ (options.inputs.size(), 2u);
    EXPECT_TRUE (options.outputIsFolder);
    EXPECT_EQ (options.getOutputFor (options.inputs[0]), workingDirectory.getChildFile ("out/a.wav"));
    EXPECT_EQ (options.getOutputFor (options.inputs[1]), workingDirectory.getChildFile ("out/b.aiff"));
    EXPECT_EQ (options.presetName, "Cathedral") << "the table's own spelling";
}

struct RejectedCase
{
    const char* commandLine;
    // A fragment the error message must contain, matched case-sensitively.
    const char* messagePart;
};

class CommandLineRejects : public ::testing::TestWithParam<RejectedCase> {};

TEST_P (CommandLineRejects, WithAMessageNamingTheProblem)
{
    // Generated test names end in a row index, so the trace shows which command line failed.
    SCOPED_TRACE (GetParam().commandLine);
    RenderOptions options;
    const auto result = parse (GetParam().commandLine, options);

    ASSERT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains (GetParam().messagePart)) << result.getErrorMessage();
}

// Each row should break one rule only, otherwise another check may answer first with a different
// message. In "--tail -1" the -1 must be taken as the option's value, not as another option, to
// reach the range message. Inserting a row shifts the index in the names of later cases.
INSTANTIATE_TEST_SUITE_P (Table, CommandLineRejects, ::testing::Values (
    RejectedCase { "", "nothing to do" },
    RejectedCase { "in.wav", "nothing to do" },
    RejectedCase { "a.wav b.wav -o out.wav", "several inputs go into a folder: -o OUTDIR/" },
    RejectedCase { "a.wav sub/a.wav -o out/", "two inputs would be written to" },
    RejectedCase { "-o out/", "needs a file name" },
    RejectedCase { "--preset Chamer -o out.wav", "unknown preset \"Chamer\"; did you mean \"Chamber\"?" },
    RejectedCase { "--preset Chamber --preset-file a.bin -o out.wav", "give one of them" },
    RejectedCase { "--impulse --json -o out.wav", "add --analyse" },
    RejectedCase { "-o", "--output needs a value" },
    RejectedCase { "--blok 64 -o out.wav", "did you mean --block?" },
    RejectedCase { "--frobnicate -o out.wav", "unknown option \"--frobnicate\"" },
    RejectedCase { "--quiet=yes -o out.wav", "takes no value" },
    RejectedCase { "--block 0 -o out.wav", "outside 1..16384" },
    RejectedCase { "--block 12.5 -o out.wav", "whole number" },
    RejectedCase { "--block many -o out.wav", "expects a number" },
    RejectedCase { "--tail -1 -o out.wav", "outside 0..600" },
    RejectedCase { "--bits 20 -o out.wav", "16, 24 (integer) or 32 (float)" },
    RejectedCase { "--rate 44100 in.wav -o out.wav", "built-in signals only" },
    RejectedCase { "--set mix -o out.wav", "ID=VALUE" },
    RejectedCase { "--set =5 -o out.wav", "ID=VALUE" },
    RejectedCase { "in.wav --impulse -o out.wav", "--impulse renders its own input" },
    RejectedCase { "--analyse", "add --impulse" },
    RejectedCase { "--plot decay.png", "add --impulse" },
    RejectedCase { "in.wav -o in.wav", "refusing to overwrite" },
    RejectedCase { "--preset-file s.bin --save-state s.bin", "refusing to overwrite" },
    RejectedCase { "--impulse -o x.wav --plot x.wav", "same file" }));

} // namespace
} // namespace halcyra::render
