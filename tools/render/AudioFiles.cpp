/*
 * Opens audio for reading as an InputSignal and writes files so that the target changes only once
 * the new content is complete. Input from a file or from memory ends up behind the same read
 * function, so the consumer need not know which it has. Output goes from open() through write() to
 * commit(); until then the data lives in a temporary file, which is removed if commit() is never
 * reached. One format manager serves both directions.
 */
#include "render/AudioFiles.h"

namespace halcyra::render
{
namespace
{
    // Also used in the message about output formats, since reading and writing share one manager.
    juce::String describeReadableFormats()
    {
        juce::StringArray extensions;

        for (auto* format : getAudioFormats())
            extensions.addArray (format->getFileExtensions());

        return extensions.joinIntoString (", ");
    }

    // Reduces the source's format to a depth that output can use. Integer depths other than 16
    // become 24, so 8-bit and 32-bit integer files both give 24, and 32 is left to mean float.
    int bitDepthOf (const juce::AudioFormatReader& reader)
    {
        if (reader.usesFloatingPointData)
            return 32;
        return reader.bitsPerSample == 16 ? 16 : 24;
    }
} // namespace

juce::AudioFormatManager& getAudioFormats()
{
    // The constructor registers the formats, so this happens once, on first use, and is
    // thread-safe as part of initialising the static.
    struct Formats
    {
        Formats() { manager.registerBasicFormats(); }
        juce::AudioFormatManager manager;
    };

    static Formats formats;
    return formats.manager;
}

// The buffer must not be null. bitDepth keeps its default of 24, as a buffer has no file format to
// take it from.
InputSignal makeBufferInput (std::shared_ptr<const juce::AudioBuffer<float>> buffer, double sampleRate)
{
    InputSignal input;
    input.sampleRate = sampleRate;
    input.numChannels = buffer->getNumChannels();
    input.length = buffer->getNumSamples();
    // Capturing the shared pointer by value keeps the samples alive as long as a copy of the
    // signal exists. The range is not checked: start + numSamples must stay within length.
    input.read = [buffer] (juce::AudioBuffer<float>& destination, juce::int64 start, int numSamples)
    {
        for (int channel = 0; channel < buffer->getNumChannels(); ++channel)
            destination.copyFrom (channel, 0, *buffer, channel, (int) start, numSamples);
    };
    return input;
}

juce::Result openInputFile (const juce::File& file, InputSignal& input)
{
    const auto name = file.getFullPathName().quoted();

    if (! file.existsAsFile())
        return juce::Result::fail ("cannot find input " + name);

    // Checked before opening, so an unknown type gets a list of usable extensions instead of being
    // called an invalid file.
    if (getAudioFormats().findFormatForFileExtension (file.getFileExtension()) == nullptr)
        return juce::Result::fail ("unsupported input format " + name + " (this build reads "
                                   + describeReadableFormats() + ")");

    // Shared because std::function needs a copyable callable, which a captured unique_ptr would
    // prevent. Copies of the signal therefore use the same reader.
    std::shared_ptr<juce::AudioFormatReader> reader (getAudioFormats().createReaderFor (file));

    if (reader == nullptr)
        return juce::Result::fail ("cannot read " + name + ": not a valid "
                                   + file.getFileExtension().substring (1).toUpperCase() + " file");

    // Comes before the first assignment to input, so a failure leaves the caller's signal as it
    // was.
    if (reader->numChannels < 1 || reader->numChannels > 2)
        return juce::Result::fail (name + " has " + juce::String (reader->numChannels)
                                   + " channels; Halcyra takes mono or stereo");

    input.sampleRate = reader->sampleRate;
    input.numChannels = (int) reader->numChannels;
    input.length = reader->lengthInSamples;
    input.bitDepth = bitDepthOf (*reader);
    input.read = [reader] (juce::AudioBuffer<float>& destination, juce::int64 start, int numSamples)
    {
        reader->read (&destination, 0, numSamples, start, true, true);
    };
    return juce::Result::ok();
}

OutputFile::OutputFile (const juce::File& target) : temporary (target) {}

// Members are destroyed in reverse order of declaration: the writer closes its stream first, then
// the TemporaryFile deletes its file. Swapping the two members would attempt the deletion while
// the file is still open.
OutputFile::~OutputFile() = default;

// Tests the format, depth and folder before touching the disk. result is assigned only on success.
juce::Result OutputFile::open (const juce::File& target, double sampleRate, int numChannels, int bitDepth,
                               std::unique_ptr<OutputFile>& result)
{
    const auto name = target.getFullPathName().quoted();
    auto* format = getAudioFormats().findFormatForFileExtension (target.getFileExtension());

    if (format == nullptr)
        return juce::Result::fail ("unsupported output format " + name + " (this build writes "
                                   + describeReadableFormats() + ")");

    // Precedes the general depth check so that the message points to .wav.
    if (bitDepth == 32 && dynamic_cast<juce::WavAudioFormat*> (format) == nullptr)
        return juce::Result::fail ("32-bit float output needs a .wav file, not " + name);

    if (! format->getPossibleBitDepths().contains (bitDepth))
        return juce::Result::fail (format->getFormatName() + " cannot hold " + juce::String (bitDepth)
                                   + "-bit samples");

    if (! target.getParentDirectory().isDirectory())
        return juce::Result::fail ("no folder for " + name);

    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<OutputFile> file (new OutputFile (target));
    auto stream = file->temporary.getFile().createOutputStream();

    if (stream == nullptr)
        return juce::Result::fail ("cannot write next to " + name);

    // The writer takes over the stream only if it is created. On failure the unique_ptr still
    // closes it, and does so before file goes out of scope and deletes the temporary.
    file->writer.reset (format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                                 bitDepth, {}, 0));
    if (file->writer == nullptr)
        return juce::Result::fail (format->getFormatName() + " cannot be written at "
                                   + juce::String (sampleRate) + " Hz with " + juce::String (numChannels)
                                   + " channels");

    stream.release(); // the writer owns it now
    result = std::move (file);
    return juce::Result::ok();
}

bool OutputFile::write (const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    return writer->writeFromAudioSampleBuffer (buffer, start, numSamples);
}

juce::Result OutputFile::commit()
{
    // Must come before the replacement, or the target would receive an unfinished file. It also
    // leaves no writer, so write() must not be called after commit().
    writer.reset(); // finishes the header and closes the stream

    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot replace " + temporary.getTargetFile().getFullPathName().quoted());

    return juce::Result::ok();
}

juce::Result replaceFileWithData (const juce::File& target, const juce::MemoryBlock& data)
{
    juce::TemporaryFile temporary (target);

    // The second step runs only if the data was written in full; otherwise the target is not
    // touched.
    if (! temporary.getFile().replaceWithData (data.getData(), data.getSize())
        || ! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("cannot write " + target.getFullPathName().quoted());

    return juce::Result::ok();
}

} // namespace halcyra::render
