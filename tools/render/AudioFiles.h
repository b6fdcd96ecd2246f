#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

namespace halcyra::render
{

/// The renderer's input: a file being read or a buffer made in code, read block by block.
struct InputSignal
{
    double sampleRate = 0.0;
    int numChannels = 0;
    juce::int64 length = 0;
    int bitDepth = 24;             ///< of the source, as the default for the output: 16, 24 or 32 (float)
    /// Fills channels 0..numChannels-1 of `destination` with numSamples samples from `start` on.
    std::function<void (juce::AudioBuffer<float>& destination, juce::int64 start, int numSamples)> read;
};

/// The formats this build reads and writes (WAV and AIFF, plus any others JUCE was built with).
juce::AudioFormatManager& getAudioFormats();

/// An input signal over a buffer; the buffer is shared, not copied.
InputSignal makeBufferInput (std::shared_ptr<const juce::AudioBuffer<float>> buffer, double sampleRate);

/// Opens `file` for reading. Fails for a missing, unreadable or foreign file and for more than two channels.
juce::Result openInputFile (const juce::File& file, InputSignal& input);

/** An audio file written next to its target and moved into place by commit(), so that a render that fails
    half-way leaves any existing file untouched.
*/
class OutputFile final
{
public:
    /** Fails unless the target's extension names a format this build writes at that rate and depth.
        bitDepth 32 means float, which only WAV holds here.
    */
    static juce::Result open (const juce::File& target, double sampleRate, int numChannels, int bitDepth,
                              std::unique_ptr<OutputFile>& result);

    ~OutputFile();

    bool write (const juce::AudioBuffer<float>& buffer, int start, int numSamples);
    /// Flushes the file and replaces the target with it.
    juce::Result commit();

private:
    explicit OutputFile (const juce::File& target);

    juce::TemporaryFile temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer;

    JUCE_DECLARE_NON_COPYABLE (OutputFile)
};

/// Writes `data` to `target` through a temporary file, so a failure leaves any existing file as it was.
juce::Result replaceFileWithData (const juce::File& target, const juce::MemoryBlock& data);

} // namespace halcyra::render
