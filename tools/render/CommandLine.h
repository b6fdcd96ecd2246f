#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace halcyra::render
{

/// One `--set ID=VALUE`, still as typed: the processor resolves the ID and reads the value.
struct ParameterAssignment
{
    juce::String id;
    juce::String value;
};

/// Everything halcyra-render was asked to do. Files are absolute; a default File means "not given".
struct RenderOptions
{
    std::vector<juce::File> inputs;   ///< none: the built-in test signal (or the impulse)
    juce::File output;                ///< a file, or with outputIsFolder the folder every input goes to
    bool outputIsFolder = false;      ///< -o named an existing folder or ended in a separator
    std::vector<ParameterAssignment> assignments;
    juce::File presetFile;            ///< a saved state or a .vstpreset
    juce::String presetName;          ///< a factory preset, exactly as the table names it
    juce::File saveStateFile;
    juce::File plotFile;
    int blockSize = 512;
    std::optional<double> tailSeconds; ///< none: until the output falls below -90 dBFS, at most 30 s
    std::optional<int> bitDepth;       ///< 16, 24 or 32 (float); none: the input's own, else 24
    double sampleRate = 48000.0;       ///< of the generated signals only
    bool impulse = false;
    bool analyse = false;
    bool json = false;
    bool listParameters = false;
    bool listPresets = false;
    bool quiet = false;
    bool help = false;

    bool rendersAudio() const { return output != juce::File() || analyse || plotFile != juce::File(); }

    /// Where the rendering of `input` goes: the output itself, or a file of the input's name in its folder.
    juce::File getOutputFor (const juce::File& input) const
    {
        return outputIsFolder ? output.getChildFile (input.getFileName()) : output;
    }
};

/** Reads the arguments (without the program name) into `options`. Relative paths are taken from
    `workingDirectory`. Fails with a message naming the offending argument; `options` is then unspecified.
*/
juce::Result parseCommandLine (const juce::StringArray& args, const juce::File& workingDirectory,
                               RenderOptions& options);

/// The usage text that `--help` prints.
juce::String getUsageText();

} // namespace halcyra::render
