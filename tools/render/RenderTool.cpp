/*
 * Runs the whole command: parses the arguments, configures a processor, prints the requested
 * lists, then renders the inputs and reports on them. The configured processor renders nothing
 * itself; its state is captured once and loaded into a new processor for each job. Rendered blocks
 * pass through a sink that can feed the output file and an in-memory response, from which the
 * analysis and the plot are made. Errors travel upwards as juce::Result, and the entry point turns
 * the last one into a message and an exit code. In a batch, a failed input is noted and the rest
 * go on.
 */
#include "render/RenderTool.h"

#include "render/AudioFiles.h"
#include "render/CommandLine.h"
#include "render/DecayPlot.h"
#include "render/ImpulseAnalysis.h"
#include "render/OfflineRenderer.h"
#include "render/ParameterSettings.h"
#include "render/PluginEstimate.h"
#include "render/PresetList.h"
#include "render/ProgressBar.h"
#include "render/TestSignal.h"

#include <analysis/DecayAnalysis.h>
#include <plugin/FactoryPresets.h>
#include <plugin/ParameterLookup.h>
#include <presets/Vst3PresetFile.h>

#include <memory>

namespace halcyra::render
{
namespace
{
    constexpr double impulseTailThresholdDb = -120.0;
    /// Inputs shorter than this, together, render too quickly for a progress bar to help.
    constexpr double progressBarMinimumSeconds = 10.0;

    // Both channels grow by the same count, which keeps the two vectors equally long, as the
    // analysis requires.
    void append (ImpulseResponse& response, const juce::AudioBuffer<float>& block, int start, int numSamples)
    {
        response.left.insert (response.left.end(), block.getReadPointer (0, start), block.getReadPointer (0, start) + numSamples);
        response.right.insert (response.right.end(), block.getReadPointer (1, start), block.getReadPointer (1, start) + numSamples);
    }

    /// The processor's state from a saved state or a .vstpreset (whose component state JUCE's VST 3
    /// wrapper may have followed with its own data).
    juce::Result readStateFile (const juce::File& presetFile, juce::MemoryBlock& state)
    {
        if (! presetFile.existsAsFile() || ! presetFile.loadFileAsData (state))
            return juce::Result::fail ("cannot read preset " + presetFile.getFullPathName().quoted());

        // Other data is passed on unchanged as a possible saved state; restoreState decides
        // whether it is one.
        if (! presets::looksLikeVst3Preset (state))
            return juce::Result::ok();

        presets::Vst3Preset preset;

        if (const auto result = presets::readVst3Preset (state, preset); result.failed())
            return juce::Result::fail (presetFile.getFullPathName().quoted() + ": " + result.getErrorMessage());

        // The class ID is compared before the component state is used, because a well-formed
        // preset file may belong to a different plug-in.
        if (preset.classId != presets::getProcessorClassId())
            return juce::Result::fail (presetFile.getFullPathName().quoted() + " is a preset of another plug-in");

        state = presets::withoutWrapperData (preset.componentState);
        return juce::Result::ok();
    }

    juce::Result restoreState (juce::AudioProcessor& processor, const juce::File& presetFile)
    {
        juce::MemoryBlock state;

        if (const auto result = readStateFile (presetFile, state); result.failed())
            return result;

        // The processor ignores a foreign blob silently; the tool says so. A saved state starts with a tree
        // of the type the processor itself writes.
        juce::MemoryBlock ownState;
        processor.getStateInformation (ownState);
        const auto ownType = juce::ValueTree::readFromData (ownState.getData(), ownState.getSize()).getType();

        // Data that does not parse as a tree gives an invalid tree, which has no type and so fails
        // here too.
        if (! juce::ValueTree::readFromData (state.getData(), state.getSize()).hasType (ownType))
            return juce::Result::fail (presetFile.getFullPathName().quoted() + " is not a saved Halcyra state");

        processor.setStateInformation (state.getData(), (int) state.getSize());
        return juce::Result::ok();
    }

    /// Applies the preset (a factory preset or a file) and then every --set, in that order.
    juce::Result configure (juce::AudioProcessor& processor, const RenderOptions& options, std::ostream& err)
    {
        // A factory preset is restored as the state its files hold, so that --preset NAME plays bit for bit
        // what a host plays from the preset's .vstpreset or LV2 preset.
        if (options.presetName.isNotEmpty())
        {
            const auto state = FactoryPresets::makeState (*FactoryPresets::find (options.presetName));
            processor.setStateInformation (state.getData(), (int) state.getSize());
        }

        if (options.presetFile != juce::File())
            if (auto result = restoreState (processor, options.presetFile); result.failed())
                return result;

        // Coming last, the assignments override the preset. Their own order counts as well: mix=20
        // followed by mix=50 leaves 50.
        for (const auto& assignment : options.assignments)
            if (auto result = applyAssignment (processor, assignment, err); result.failed())
                return result;

        return juce::Result::ok();
    }

    juce::Result saveState (juce::AudioProcessor& processor, const juce::File& stateFile)
    {
        // A default File means that no saving was asked for; treating it as success lets callers
        // call this without a check.
        if (stateFile == juce::File())
            return juce::Result::ok();

        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return replaceFileWithData (stateFile, state);
    }

    void warnIfDryIsMixedIn (juce::AudioProcessor& processor, std::ostream& err)
    {
        // getValue is on the 0..1 scale, so anything below 1.0 is short of the top of the range. A
        // processor without this parameter gets no note.
        if (auto* mix = ParameterLookup::findById (processor, "mix"); mix != nullptr && mix->getValue() < 1.0f)
            err << "note: mix is " << mix->getCurrentValueAsText() << ", so the direct sound is part of the "
                << "response; --set mix=100 measures the reverb alone\n";
    }

    juce::Result writePlot (const ImpulseResponse& response, const juce::File& plotFile)
    {
        // The plot curves hold pointers to these two vectors, so they must live until the drawing
        // is done.
        const auto left = energyDecayCurve (response.left.data(), response.left.size());
        const auto right = energyDecayCurve (response.right.data(), response.right.size());
        const auto image = drawDecayPlot ({ { "left", juce::Colour (0xff1f5fbf), &left },
                                            { "right", juce::Colour (0xffd9731a), &right } },
                                          response.sampleRate, "Halcyra: energy decay of the impulse response");
        // The image is encoded in memory first, so a failed encoding leaves the plot file
        // untouched.
        juce::MemoryOutputStream png;

        if (! juce::PNGImageFormat().writeImageToStream (image, png))
            return juce::Result::fail ("cannot encode the plot");

        return replaceFileWithData (plotFile, png.getMemoryBlock());
    }

    /// One input of the call and where it goes; `source` is empty for the built-in signals.
    struct Job
    {
        juce::File source, target;
        InputSignal input;

        juce::String describe() const
        {
            return source == juce::File() ? juce::String ("the built-in signal") : source.getFileName();
        }
    };

    void printSummary (const Job& job, int bitDepth, const RenderSummary& summary, std::ostream& err)
    {
        // Sample counts are divided by the job's own rate: 48000 input and 96000 tail samples at
        // 48000 Hz print as 3.00 s (1.00 s input + 2.00 s tail).
        const auto seconds = [&job] (juce::int64 samples) { return (double) samples / job.input.sampleRate; };

        err << "wrote " << job.target.getFullPathName() << ": "
            << juce::String (job.input.sampleRate, 0) << " Hz stereo, " << bitDepth
            << (bitDepth == 32 ? "-bit float, " : "-bit, ")
            << juce::String (seconds (summary.inputSamples + summary.tailSamples), 2) << " s ("
            << juce::String (seconds (summary.inputSamples), 2) << " s input + "
            << juce::String (seconds (summary.tailSamples), 2) << " s tail), peak "
            << juce::String (juce::Decibels::gainToDecibels (summary.peak), 1) << " dBFS\n";
    }

    /// Renders the whole batch through fresh processors holding `state`, one bar over all of it.
    class BatchRenderer
    {
    public:
        BatchRenderer (const RenderOptions& renderOptions, const juce::MemoryBlock& processorState, std::ostream& output,
                       std::ostream& errors)
            : options (renderOptions), state (processorState), out (output), err (errors)
        {
        }

        /// Renders one job; a failure is the job's alone. The bar's line is clear again when this returns.
        juce::Result render (const Job& job)
        {
            // renderJob can return early with the bar still on screen. Clearing it here covers
            // those paths, so the caller's error message starts on an empty line.
            const auto result = renderJob (job);
            progressBar.clear();
            return result;
        }

        // Call this before the first render, since it sets the total that progress is measured
        // against. The bar needs more than ten seconds of input: at 48000 Hz, over 480000 samples.
        void showProgressOver (juce::int64 totalSamples, double sampleRate)
        {
            batchSamples = totalSamples;
            progressBar.enable (! options.quiet && ProgressBar::isTerminal (err)
                                && (double) totalSamples > progressBarMinimumSeconds * sampleRate);
        }

        void finish() { progressBar.finish(); }

    private:
        juce::Result renderJob (const Job& job)
        {
            std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
            processor->setStateInformation (state.getData(), (int) state.getSize());

            const auto bitDepth = options.bitDepth.value_or (job.input.bitDepth);
            // Stays null when the job has no target, as when only an analysis or a plot was asked
            // for; later steps test for that.
            std::unique_ptr<OutputFile> outputFile;

            if (job.target != juce::File())
                if (auto result = OutputFile::open (job.target, job.input.sampleRate, 2, bitDepth, outputFile);
                    result.failed())
                    return result;

            if (options.impulse && ! options.quiet)
                warnIfDryIsMixedIn (*processor, err);

            ImpulseResponse response { {}, {}, job.input.sampleRate };
            // The response is collected only when something will read it; otherwise a long render
            // would hold its whole output in memory for nothing.
            const auto keepsResponse = options.analyse || options.plotFile != juce::File();
            const auto sink = [&] (const juce::AudioBuffer<float>& block, int start, int numSamples)
            {
                if (keepsResponse)
                    append (response, block, start, numSamples);
                // Without a file there is nothing that can fail, so the sink reports success. A
                // failed write returns false, which makes renderThrough fail.
                return outputFile == nullptr || outputFile->write (block, start, numSamples);
            };

            const auto settings = makeRenderSettings (job);
            RenderSummary summary;
            auto result = renderThrough (*processor, job.input, settings, sink, summary);
            // This must follow renderThrough, whose progress callback adds the current job's share
            // to renderedSamples. It is counted even if the rendering failed, so the bar moves on
            // past this input.
            renderedSamples += job.input.length;

            // The file is committed only after a complete rendering, and a failed commit takes the
            // same exit as a failed rendering.
            if (result.wasOk() && outputFile != nullptr)
                result = outputFile->commit();

            if (result.failed())
                return result;

            // The bar and the messages below share the error stream, so the line is emptied before
            // they are written.
            progressBar.clear();

            if (summary.tailReachedLimit)
                err << "warning: " << job.describe() << ": the tail was still above " << settings.tailThresholdDb
                    << " dBFS after " << settings.maxTailSeconds << " s and is cut there (--tail sets its length)\n";

            if (! options.quiet && outputFile != nullptr)
                printSummary (job, bitDepth, summary, err);

            if (options.analyse)
            {
                // The estimate is read from the processor that has just rendered this job, so it
                // belongs to the same settings as the measured times.
                const auto analysis = ImpulseAnalysis::measure (response, readRt60Estimate (*processor));
                options.json ? analysis.printJson (out) : analysis.printText (out);
            }

            if (options.plotFile != juce::File())
                return writePlot (response, options.plotFile);

            return juce::Result::ok();
        }

        RenderSettings makeRenderSettings (const Job& job)
        {
            RenderSettings settings;
            settings.blockSize = options.blockSize;
            settings.tailSeconds = options.tailSeconds;
            // Progress is weighted by input length. With 100000 of 300000 samples done, a second
            // job of 200000 at half way gives (100000 + 0.5 * 200000) / 300000, shown as 66%. A
            // total of zero is skipped to avoid dividing by it.
            settings.progress = [this, length = job.input.length] (double fraction)
            {
                if (batchSamples > 0)
                    progressBar.update (((double) renderedSamples + fraction * (double) length) / (double) batchSamples);
            };

            // An impulse response starts some 30 dB below the impulse; the deeper end keeps the decay curve
            // straight well past the -35 dB that T30 needs.
            if (options.impulse)
                settings.tailThresholdDb = impulseTailThresholdDb;

            return settings;
        }

        // The options, the state and both streams are held by reference and must outlive the
        // renderer.
        const RenderOptions& options;
        const juce::MemoryBlock& state;
        std::ostream& out;
        std::ostream& err;
        // Members are initialised in declaration order, so err has to stay above the bar that is
        // built from it. The bar starts disabled until showProgressOver decides.
        ProgressBar progressBar { err, false };
        juce::int64 batchSamples = 0, renderedSamples = 0;
    };

    // Runs before any rendering, so that a mistyped path costs no time. A missing output folder is
    // created, but the folders for the state and the plot must already exist.
    juce::Result checkFolders (const RenderOptions& options)
    {
        if (options.outputIsFolder && ! options.output.isDirectory() && ! options.output.createDirectory())
            return juce::Result::fail ("cannot create the folder " + options.output.getFullPathName().quoted());

        for (const auto& written : { options.saveStateFile, options.plotFile })
            if (written != juce::File() && ! written.getParentDirectory().isDirectory())
                return juce::Result::fail ("no folder for " + written.getFullPathName().quoted());

        return juce::Result::ok();
    }

    /// Opens every input first, so that the progress bar knows the whole batch. A single input that fails
    /// fails the call; in a batch, it is reported and left out.
    juce::Result openJobs (const RenderOptions& options, std::vector<Job>& jobs, juce::StringArray& failed,
                           std::ostream& err)
    {
        if (options.inputs.empty())
        {
            auto buffer = options.impulse ? makeImpulse() : makeTestSignal (options.sampleRate);
            // The buffer moves into shared ownership because the local one ends with this block
            // while the job is rendered later.
            jobs.push_back ({ {}, options.output,
                              makeBufferInput (std::make_shared<const juce::AudioBuffer<float>> (std::move (buffer)),
                                               options.sampleRate) });
            return juce::Result::ok();
        }

        for (const auto& source : options.inputs)
        {
            Job job { source, options.getOutputFor (source), {} };
            const auto result = openInputFile (source, job.input);

            if (result.failed() && options.inputs.size() == 1)
                return result;

            if (result.failed())
            {
                // The failure is reported at once and its name kept for the closing message. If no
                // input opens, jobs stays empty and the call still returns ok; run then fails on
                // the list of names.
                err << "halcyra-render: " << job.describe() << ": " << result.getErrorMessage() << "\n";
                failed.add (job.describe());
            }
            else
            {
                jobs.push_back (std::move (job));
            }
        }

        return juce::Result::ok();
    }

    juce::Result run (const RenderOptions& options, std::ostream& out, std::ostream& err)
    {
        // The settings are checked once, on a processor of their own; every input then renders through a
        // fresh processor with the same state, so no file hears another's tail.
        std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

        if (auto result = configure (*processor, options, err); result.failed())
            return result;

        // The lists come after configure, so the parameter list shows the values that the preset
        // and the assignments left. Printing a list does not end the run; rendering or saving may
        // follow.
        if (options.listPresets)
            printPresetList (out);

        if (options.listParameters)
            printParameterList (*processor, out);

        if (auto result = checkFolders (options); result.failed())
            return result;

        // With no audio to produce, saving the state is the only work left, and it does nothing if
        // no file was named.
        if (! options.rendersAudio())
            return saveState (*processor, options.saveStateFile);

        std::vector<Job> jobs;
        juce::StringArray failed;

        if (auto result = openJobs (options, jobs, failed, err); result.failed())
            return result;

        // Taken after configuration and before the first job, this block is what the jobs'
        // processors are loaded from. It has to stay alive as long as the renderer below.
        juce::MemoryBlock state;
        processor->getStateInformation (state);
        BatchRenderer renderer (options, state, out, err);
        juce::int64 totalSamples = 0;

        for (const auto& job : jobs)
            totalSamples += job.input.length;

        // The first job's rate stands for the batch when its length is judged. The fallback rate
        // applies when no input could be opened; the total is then 0 and no bar appears.
        renderer.showProgressOver (totalSamples, jobs.empty() ? 48000.0 : jobs.front().input.sampleRate);

        for (const auto& job : jobs)
        {
            const auto result = renderer.render (job);

            // The count is 0 for the built-in signal and 1 for a single file; both fail the whole
            // call with their own message instead of the batch summary.
            if (result.failed() && options.inputs.size() <= 1)
                return result;

            if (result.failed())
            {
                err << "halcyra-render: " << job.describe() << ": " << result.getErrorMessage() << "\n";
                failed.add (job.describe());
            }
        }

        renderer.finish();

        // The names come from inputs that failed to open as well as from those that failed to
        // render. Returning here also means that the state file is not written after a partly
        // failed batch.
        if (! failed.isEmpty())
            return juce::Result::fail (juce::String (failed.size()) + " of " + juce::String (options.inputs.size())
                                       + " inputs failed (" + failed.joinIntoString (", ")
                                       + "); the others were written");

        // This processor has rendered nothing, so the saved state is the configuration as it was
        // set up.
        return saveState (*processor, options.saveStateFile);
    }
} // namespace

int runRenderTool (const juce::StringArray& args, const juce::File& workingDirectory, std::ostream& out,
                   std::ostream& err)
{
    RenderOptions options;
    // A failed parse leaves the options unspecified, so they are read only after checking the
    // result.
    auto result = parseCommandLine (args, workingDirectory, options);

    if (result.wasOk() && options.help)
    {
        out << getUsageText();
        return exitSuccess;
    }

    if (result.wasOk())
        result = run (options, out, err);

    // Parse errors and run errors meet here, which gives them the same prefix and exit code.
    if (result.failed())
    {
        err << "halcyra-render: " << result.getErrorMessage() << "\n";
        return exitFailure;
    }

    return exitSuccess;
}

} // namespace halcyra::render
