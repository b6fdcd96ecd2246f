#include "render/RenderTool.h"

#include "render/AudioFiles.h"
#include "render/CommandLine.h"
#include "render/DecayPlot.h"
#include "render/OfflineRenderer.h"
#include "render/ParameterSettings.h"
#include "render/PluginEstimate.h"
#include "render/ProgressBar.h"
#include "render/TestSignal.h"

#include <analysis/DecayAnalysis.h>

#include <iomanip>
#include <memory>

namespace halcyra::render
{
namespace
{
    constexpr double earlyPartSeconds = 0.08;
    constexpr double impulseTailThresholdDb = -120.0;
    /// Inputs shorter than this render too quickly for a progress bar to help.
    constexpr double progressBarMinimumSeconds = 10.0;

    /// The impulse response as the renderer delivered it, one vector per output channel.
    struct Response
    {
        std::vector<float> left, right;

        void append (const juce::AudioBuffer<float>& block, int start, int numSamples)
        {
            left.insert (left.end(), block.getReadPointer (0, start), block.getReadPointer (0, start) + numSamples);
            right.insert (right.end(), block.getReadPointer (1, start), block.getReadPointer (1, start) + numSamples);
        }
    };

    juce::String formatSeconds (double seconds)
    {
        return std::isnan (seconds) ? juce::String ("n/a") : juce::String (seconds, 2) + " s";
    }

    juce::Result restoreState (juce::AudioProcessor& processor, const juce::File& presetFile)
    {
        juce::MemoryBlock state;

        if (! presetFile.existsAsFile() || ! presetFile.loadFileAsData (state))
            return juce::Result::fail ("cannot read preset " + presetFile.getFullPathName().quoted());

        // The processor ignores a foreign blob silently; the tool says so. A saved state starts with a tree
        // of the type the processor itself writes.
        juce::MemoryBlock ownState;
        processor.getStateInformation (ownState);
        const auto ownType = juce::ValueTree::readFromData (ownState.getData(), ownState.getSize()).getType();

        if (! juce::ValueTree::readFromData (state.getData(), state.getSize()).hasType (ownType))
            return juce::Result::fail (presetFile.getFullPathName().quoted() + " is not a saved Halcyra state");

        processor.setStateInformation (state.getData(), (int) state.getSize());
        return juce::Result::ok();
    }

    juce::Result saveState (juce::AudioProcessor& processor, const juce::File& stateFile)
    {
        if (stateFile == juce::File())
            return juce::Result::ok();

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return replaceFileWithData (stateFile, state);
    }

    juce::Result openInput (const RenderOptions& options, InputSignal& input)
    {
        if (options.input != juce::File())
            return openInputFile (options.input, input);

        auto buffer = options.impulse ? makeImpulse() : makeTestSignal (options.sampleRate);
        input = makeBufferInput (std::make_shared<const juce::AudioBuffer<float>> (std::move (buffer)),
                                 options.sampleRate);
        return juce::Result::ok();
    }

    void warnIfDryIsMixedIn (juce::AudioProcessor& processor, std::ostream& err)
    {
        if (auto* mix = findParameter (processor, "mix"); mix != nullptr && mix->getValue() < 1.0f)
            err << "note: mix is " << mix->getCurrentValueAsText() << ", so the direct sound is part of the "
                << "response; --set mix=100 measures the reverb alone\n";
    }

    void printAnalysis (const Response& response, double sampleRate, const juce::AudioProcessor& processor,
                        std::ostream& out)
    {
        const auto length = response.left.size();
        const auto column = [&out] (const juce::String& text) { out << std::right << std::setw (9) << text; };

        out << "impulse response: " << formatSeconds ((double) length / sampleRate) << " at "
            << juce::String (sampleRate, 0) << " Hz; decay by Schroeder backward integration\n";
        out << "        "; column ("EDT"); column ("T20"); column ("T30"); out << "\n";

        for (const auto& [name, samples] : { std::pair { "left    ", &response.left },
                                             std::pair { "right   ", &response.right } })
        {
            const auto times = measureDecay (samples->data(), length, sampleRate);
            out << name;
            column (formatSeconds (times.edt)); column (formatSeconds (times.t20)); column (formatSeconds (times.t30));
            out << "\n";
        }

        const auto onset = std::min (findOnset (response.left.data(), length), findOnset (response.right.data(), length));
        const auto earlyEnd = std::min (length, onset + (std::size_t) std::lround (earlyPartSeconds * sampleRate));
        const auto correlationOver = [&] (std::size_t from, std::size_t to)
        {
            return juce::String (correlation (response.left.data(), response.right.data(), from, to), 2);
        };

        out << "left/right correlation: " << correlationOver (onset, length) << " overall, "
            << correlationOver (onset, earlyEnd) << " in the first 80 ms, " << correlationOver (earlyEnd, length)
            << " after\n";

        if (const auto estimate = readRt60Estimate (processor))
            out << "plug-in's own rt60 estimate: " << formatSeconds (*estimate) << "\n";
    }

    juce::Result writePlot (const Response& response, double sampleRate, const juce::File& plotFile)
    {
        const auto left = energyDecayCurve (response.left.data(), response.left.size());
        const auto right = energyDecayCurve (response.right.data(), response.right.size());
        const auto image = drawDecayPlot ({ { "left", juce::Colour (0xff1f5fbf), &left },
                                            { "right", juce::Colour (0xffd9731a), &right } },
                                          sampleRate, "Halcyra: energy decay of the impulse response");
        juce::MemoryOutputStream png;

        if (! juce::PNGImageFormat().writeImageToStream (image, png))
            return juce::Result::fail ("cannot encode the plot");

        return replaceFileWithData (plotFile, png.getMemoryBlock());
    }

    void printSummary (const RenderOptions& options, const InputSignal& input, int bitDepth,
                       const RenderSummary& summary, std::ostream& err)
    {
        const auto seconds = [&input] (juce::int64 samples) { return (double) samples / input.sampleRate; };

        if (options.output != juce::File())
            err << "wrote " << options.output.getFullPathName() << ": "
                << juce::String (input.sampleRate, 0) << " Hz stereo, " << bitDepth
                << (bitDepth == 32 ? "-bit float, " : "-bit, ")
                << juce::String (seconds (summary.inputSamples + summary.tailSamples), 2) << " s ("
                << juce::String (seconds (summary.inputSamples), 2) << " s input + "
                << juce::String (seconds (summary.tailSamples), 2) << " s tail), peak "
                << juce::String (juce::Decibels::gainToDecibels (summary.peak), 1) << " dBFS\n";
    }

    RenderSettings makeRenderSettings (const RenderOptions& options, ProgressBar& progressBar)
    {
        RenderSettings settings;
        settings.blockSize = options.blockSize;
        settings.tailSeconds = options.tailSeconds;
        settings.progress = [&progressBar] (double fraction) { progressBar.update (fraction); };

        // An impulse response starts some 30 dB below the impulse; the deeper end keeps the decay curve
        // straight well past the -35 dB that T30 needs.
        if (options.impulse)
            settings.tailThresholdDb = impulseTailThresholdDb;

        return settings;
    }

    juce::Result run (const RenderOptions& options, std::ostream& out, std::ostream& err)
    {
        // Everything that can fail on bad input is checked before the first file is written.
        InputSignal input;
        if (auto result = openInput (options, input); result.failed())
            return result;

        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

        if (options.presetFile != juce::File())
            if (auto result = restoreState (*processor, options.presetFile); result.failed())
                return result;

        for (const auto& assignment : options.assignments)
            if (auto result = applyAssignment (*processor, assignment, err); result.failed())
                return result;

        const auto bitDepth = options.bitDepth.value_or (input.bitDepth);
        std::unique_ptr<OutputFile> outputFile;

        if (options.output != juce::File())
            if (auto result = OutputFile::open (options.output, input.sampleRate, 2, bitDepth, outputFile);
                result.failed())
                return result;

        if (options.listParameters)
            printParameterList (*processor, out);

        for (const auto& written : { options.saveStateFile, options.plotFile })
            if (written != juce::File() && ! written.getParentDirectory().isDirectory())
                return juce::Result::fail ("no folder for " + written.getFullPathName().quoted());

        if (! options.rendersAudio())
            return saveState (*processor, options.saveStateFile);

        if (options.impulse && ! options.quiet)
            warnIfDryIsMixedIn (*processor, err);

        ProgressBar progressBar (err, ! options.quiet && ProgressBar::isTerminal (err)
                                          && (double) input.length > progressBarMinimumSeconds * input.sampleRate);
        const auto settings = makeRenderSettings (options, progressBar);

        Response response;
        const auto keepsResponse = options.analyse || options.plotFile != juce::File();
        const auto sink = [&] (const juce::AudioBuffer<float>& block, int start, int numSamples)
        {
            if (keepsResponse)
                response.append (block, start, numSamples);
            return outputFile == nullptr || outputFile->write (block, start, numSamples);
        };

        RenderSummary summary;
        auto result = renderThrough (*processor, input, settings, sink, summary);
        progressBar.finish();

        if (result.wasOk() && outputFile != nullptr)
            result = outputFile->commit();

        if (result.failed())
            return result;

        if (summary.tailReachedLimit)
            err << "warning: the tail was still above " << settings.tailThresholdDb << " dBFS after "
                << settings.maxTailSeconds << " s and is cut there (--tail sets its length)\n";

        if (! options.quiet)
            printSummary (options, input, bitDepth, summary, err);

        if (result = saveState (*processor, options.saveStateFile); result.failed())
            return result;

        if (options.analyse)
            printAnalysis (response, input.sampleRate, *processor, out);

        if (options.plotFile != juce::File())
            return writePlot (response, input.sampleRate, options.plotFile);

        return juce::Result::ok();
    }
} // namespace

int runRenderTool (const juce::StringArray& args, const juce::File& workingDirectory, std::ostream& out,
                   std::ostream& err)
{
    RenderOptions options;
    auto result = parseCommandLine (args, workingDirectory, options);

    if (result.wasOk() && options.help)
    {
        out << getUsageText();
        return exitSuccess;
    }

    if (result.wasOk())
        result = run (options, out, err);

    if (result.failed())
    {
        err << "halcyra-render: " << result.getErrorMessage() << "\n";
        return exitFailure;
    }

    return exitSuccess;
}

} // namespace halcyra::render
