#include "render/CommandLine.h"

#include "render/NearestName.h"
#include "render/NumberText.h"

#include <plugin/FactoryPresets.h>

namespace halcyra::render
{
namespace
{
    const juce::StringArray valueOptions { "--output", "--set", "--preset", "--preset-file", "--save-state",
                                           "--block", "--tail", "--bits", "--rate", "--plot" };
    const juce::StringArray flagOptions { "--impulse", "--analyse", "--analyze", "--json", "--list-parameters",
                                          "--list-presets", "--quiet", "--help" };

    // Receives the part before any '=', so "-o=out.wav" works like "--output=out.wav".
    // Run-together forms such as "-oout.wav" are not split and end up as unknown options.
    juce::String expandShortOption (const juce::String& arg)
    {
        if (arg == "-o") return "--output";
        if (arg == "-q") return "--quiet";
        if (arg == "-h") return "--help";
        return arg;
    }

    juce::Result fail (const juce::String& message) { return juce::Result::fail (message); }

    // Both limits are allowed values. destination is written only on success, so a rejected option
    // leaves the earlier value in place. For example, 0 for --block fails against 1..16384.
    juce::Result readNumber (const juce::String& option, const juce::String& text, double low, double high,
                             double& destination)
    {
        const auto value = parseNumber (text);

        if (! value.has_value())
            return fail (option + " expects a number, not '" + text + "'");

        if (*value < low || *value > high)
            return fail (option + " " + text + " is outside " + juce::String (low) + ".." + juce::String (high));

        destination = *value;
        return juce::Result::ok();
    }

    juce::Result readWholeNumber (const juce::String& option, const juce::String& text, int low, int high,
                                  int& destination)
    {
        // Reads into a local so that destination changes only after both checks. The range is
        // tested first: for --block, 0.5 is reported as out of range and 12.5 as not whole.
        double value = 0.0;
        auto result = readNumber (option, text, low, high, value);

        if (result.wasOk() && value != std::floor (value))
            result = fail (option + " expects a whole number, not '" + text + "'");

        if (result.wasOk())
            destination = (int) value;

        return result;
    }

    juce::Result applyValueOption (const juce::String& option, const juce::String& value,
                                   const juce::File& workingDirectory, RenderOptions& options)
    {
        const auto file = [&] { return workingDirectory.getChildFile (value); };

        if (option == "--output")
        {
            options.output = file();
            options.outputIsFolder = value.endsWithChar ('/') || value.endsWithChar ('\\') || options.output.isDirectory();
            return juce::Result::ok();
        }

        if (option == "--preset")
        {
            if (FactoryPresets::find (value) == nullptr)
            {
                auto message = "unknown preset " + value.quoted();
                const auto nearest = findNearestName (value, FactoryPresets::getNames());

                if (nearest.isNotEmpty())
                    message << "; did you mean " << nearest.quoted() << "?";

                return fail (message << " (--list-presets shows them all)");
            }

            options.presetName = FactoryPresets::find (value)->name;
            return juce::Result::ok();
        }

        if (option == "--preset-file") { options.presetFile = file();    return juce::Result::ok(); }
        if (option == "--save-state")  { options.saveStateFile = file(); return juce::Result::ok(); }
        if (option == "--plot")        { options.plotFile = file();      return juce::Result::ok(); }
        if (option == "--block")       return readWholeNumber (option, value, 1, 16384, options.blockSize);
        if (option == "--rate")        return readNumber (option, value, 8000.0, 384000.0, options.sampleRate);

        if (option == "--tail")
        {
            double seconds = 0.0;
            const auto result = readNumber (option, value, 0.0, 600.0, seconds);
            if (result.wasOk())
                options.tailSeconds = seconds;
            return result;
        }

        if (option == "--bits")
        {
            int bits = 0;
            auto result = readWholeNumber (option, value, 16, 32, bits);

            if (result.wasOk() && bits != 16 && bits != 24 && bits != 32)
                result = fail ("--bits expects 16, 24 (integer) or 32 (float), not " + value);

            if (result.wasOk())
                options.bitDepth = bits;
            return result;
        }

        // --set ID=VALUE
        const auto id = value.upToFirstOccurrenceOf ("=", false, false).trim();

        if (! value.containsChar ('=') || id.isEmpty())
            return fail ("--set expects ID=VALUE, not '" + value + "'");

        options.assignments.push_back ({ id, value.fromFirstOccurrenceOf ("=", false, false) });
        return juce::Result::ok();
    }

    void applyFlag (const juce::String& option, RenderOptions& options)
    {
        if (option == "--impulse")              options.impulse = true;
        else if (option == "--json")            options.json = true;
        else if (option == "--list-parameters") options.listParameters = true;
        else if (option == "--list-presets")    options.listPresets = true;
        else if (option == "--quiet")           options.quiet = true;
        else if (option == "--help")            options.help = true;
        else                                    options.analyse = true; // --analyse or --analyze
    }

    bool isSameFile (const juce::File& a, const juce::File& b)
    {
        // Without the first test, two options that were both left out would count as the same
        // file. Following links catches an output that is a symbolic link to the input.
        return a != juce::File() && a.getLinkedTarget() == b.getLinkedTarget();
    }

    juce::Result checkCombination (const RenderOptions& options)
    {
        if (options.help)
            return juce::Result::ok();

        const auto hasInput = ! options.inputs.empty();

        if (hasInput && options.impulse)
            return fail ("--impulse renders its own input; drop " + options.inputs.front().getFileName().quoted()
                         + " or --impulse");

        if (options.inputs.size() > 1 && options.output != juce::File() && ! options.outputIsFolder)
            return fail ("several inputs go into a folder: -o OUTDIR/, not " + options.output.getFileName().quoted());

        if (! hasInput && options.outputIsFolder)
            return fail ("-o " + options.output.getFullPathName().quoted() + " is a folder; the built-in signal "
                         "needs a file name");

        if (options.presetName.isNotEmpty() && options.presetFile != juce::File())
            return fail ("--preset and --preset-file each set the whole state: give one of them");

        if (options.json && ! options.analyse)
            return fail ("--json prints the analysis: add --analyse --impulse");

        if (hasInput && options.sampleRate != RenderOptions().sampleRate)
            return fail ("--rate applies to the built-in signals only; an input file keeps its own rate");

        if ((options.analyse || options.plotFile != juce::File()) && ! options.impulse)
            return fail ("--analyse and --plot measure the impulse response: add --impulse");

        if (! options.rendersAudio() && options.saveStateFile == juce::File() && ! options.listParameters
            && ! options.listPresets)
            return fail ("nothing to do: give -o OUTPUT.wav (or --save-state, --analyse, --plot, "
                         "--list-parameters, --list-presets)");

        auto read = options.inputs;
        read.push_back (options.presetFile);
        std::vector<juce::File> written { options.saveStateFile, options.plotFile };

        for (const auto& input : options.inputs)
        {
            const auto target = options.getOutputFor (input);

            if (std::any_of (written.begin(), written.end(), [&] (const auto& other) { return isSameFile (target, other); }))
                return fail ("two inputs would be written to " + target.getFullPathName().quoted());

            written.push_back (target);
        }

        if (! hasInput)
            written.push_back (options.output);

        for (const auto& target : written)
            for (const auto& source : read)
                if (isSameFile (target, source))
                    return fail ("refusing to overwrite " + source.getFullPathName().quoted()
                                 + ", which is also read");

        if (isSameFile (options.output, options.plotFile) || isSameFile (options.output, options.saveStateFile)
            || isSameFile (options.plotFile, options.saveStateFile))
            return fail ("two outputs name the same file");

        return juce::Result::ok();
    }
} // namespace

juce::Result parseCommandLine (const juce::StringArray& args, const juce::File& workingDirectory,
                               RenderOptions& options)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];

        if (! arg.startsWith ("-") || arg == "-")
        {
            options.inputs.push_back (workingDirectory.getChildFile (arg));
            continue;
        }

        auto option = expandShortOption (arg.upToFirstOccurrenceOf ("=", false, false));

        if (flagOptions.contains (option))
        {
            if (arg.containsChar ('='))
                return fail (option + " takes no value");

            applyFlag (option, options);
            continue;
        }

        if (! valueOptions.contains (option))
        {
            auto message = "unknown option " + arg.quoted();
            const auto nearest = findNearestName (option, [] { auto all = valueOptions;
                                                                all.addArray (flagOptions);
                                                                return all; }());
            if (nearest.isNotEmpty())
                message << "; did you mean " << nearest << "?";
            return fail (message);
        }

        juce::String value;

        if (arg.containsChar ('='))
            value = arg.fromFirstOccurrenceOf ("=", false, false);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return fail (option + " needs a value");

        if (const auto result = applyValueOption (option, value, workingDirectory, options); result.failed())
            return result;
    }

    return checkCombination (options);
}

juce::String getUsageText()
{
    return "usage: halcyra-render [INPUT.wav] -o OUTPUT.wav [options]\n"
           "       halcyra-render INPUT.wav... -o OUTDIR/ [options]\n"
           "\n"
           "Runs audio through the Halcyra reverb, as a host would. Without INPUT it renders a built-in\n"
           "test signal (clicks and a noise burst). Mono input becomes stereo output. Several inputs go\n"
           "into one folder under their own names; a file that fails is named and the others still render.\n"
           "\n"
           "  -o, --output FILE|DIR/  write the result (.wav or .aiff) at the input's rate\n"
           "  --set ID=VALUE          set a parameter in real units, e.g. --set mix=100 (repeatable)\n"
           "  --list-parameters       print every parameter: ID, name, range, default, value text\n"
           "  --preset NAME           start from a factory preset (before any --set)\n"
           "  --list-presets          print the factory presets\n"
           "  --preset-file FILE      restore a saved plug-in state or a .vstpreset before any --set\n"
           "  --save-state FILE       write the plug-in state after the --set values\n"
           "  --block N               frames per processing block (default 512)\n"
           "  --tail SECONDS          exact tail length; default: until below -90 dBFS, at most 30 s\n"
           "  --bits 16|24|32         output sample format; 32 is float (default: the input's, else 24)\n"
           "  --rate HZ               sample rate of the built-in signals (default 48000)\n"
           "  --impulse               render the impulse response instead of a signal\n"
           "  --analyse               with --impulse: print EDT, T20 and T30 per channel\n"
           "  --json                  with --analyse: print the analysis as JSON\n"
           "  --plot FILE.png         with --impulse: draw the energy-decay curves\n"
           "  -q, --quiet             no progress bar and no summary\n"
           "  -h, --help              this text\n"
           "\n"
           "Exit status: 0 done, 2 a usage or file error (nothing is written then).\n";
}

} // namespace halcyra::render
