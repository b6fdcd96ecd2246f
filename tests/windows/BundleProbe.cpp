// A small VST 3 host for the Windows checks, built for Windows and for Linux alike: it loads a bundle
// through JUCE's VST 3 hosting and writes what it sees to files the Windows stage compares across the two
// builds (renders, states, parameter values, editor snapshots) or prints a speed figure.
//
//   halcyra_bundle_probe render BUNDLE OUT.f32 BLOCK [NAME=VALUE...]   stereo, float32 interleaved
//   halcyra_bundle_probe save-state BUNDLE OUT.state [NAME=VALUE...]
//   halcyra_bundle_probe load-state BUNDLE IN.state OUT.txt             the parameters' values after loading
//   halcyra_bundle_probe editor BUNDLE OUT.png                          open, draw, snapshot, close
//   halcyra_bundle_probe speed BUNDLE ROUNDS                            ns per stereo sample, median
//   halcyra_bundle_probe compare-images A.png B.png                    share of pixels that differ
//   halcyra_bundle_probe compare-renders A.f32 B.f32 MAX_ULPS           samples that differ, and by how much
//
// NAME is a parameter's host name ("mix", "pre delay"), VALUE its normalised value. --rate=HZ anywhere sets
// the sample rate (default 48000). Exit status 0 on success.
#include "ModuleAllocations.h"
#include "ScreenCapture.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int maxBlock = 512;

int fail (const juce::String& message)
{
    std::fprintf (stderr, "halcyra_bundle_probe: %s\n", message.toRawUTF8());
    return 1;
}

std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& bundle, double sampleRate, juce::String& error)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle);
    if (types.isEmpty())
    {
        error = "no plug-in in " + bundle;
        return nullptr;
    }
    auto instance = format.createInstanceFromDescription (*types.getFirst(), sampleRate, maxBlock, error);
    if (instance != nullptr)
    {
        instance->setPlayConfigDetails (2, 2, sampleRate, maxBlock);
        instance->prepareToPlay (sampleRate, maxBlock);
    }
    return instance;
}

bool applySettings (juce::AudioProcessor& instance, const juce::StringArray& settings, juce::String& error)
{
    for (const auto& setting : settings)
    {
        const auto name = setting.upToLastOccurrenceOf ("=", false, false);
        auto* parameter = [&]() -> juce::AudioProcessorParameter* {
            for (auto* p : instance.getParameters())
                if (p->getName (100) == name)
                    return p;
            return nullptr;
        }();
        if (parameter == nullptr)
        {
            error = "no parameter named '" + name + "'";
            return false;
        }
        parameter->setValueNotifyingHost (setting.fromLastOccurrenceOf ("=", false, false).getFloatValue());
    }
    return true;
}

/// Two seconds of clicks (every 12000 samples, alternating sides) over quiet noise, then two of louder
/// noise, the same numbers on every platform.
juce::AudioBuffer<float> testInput (double sampleRate)
{
    const int length = static_cast<int> (4 * sampleRate);
    juce::AudioBuffer<float> input (2, length);
    std::uint32_t seed = 12345u;
    for (int i = 0; i < length; ++i)
        for (int channel = 0; channel < 2; ++channel)
        {
            seed = seed * 1664525u + 1013904223u;
            const auto noise = static_cast<float> (seed >> 8) / 8388608.0f - 1.0f;
            const bool click = i < length / 2 && i % 12000 == 0 && (i / 12000) % 2 == channel;
            input.setSample (channel, i, click ? 0.9f : noise * (i < length / 2 ? 0.01f : 0.3f));
        }
    return input;
}

/// Runs the input through in blocks of `block` samples, in place. Returns the allocations the module made
/// during the process calls, or -1 where they cannot be counted.
long long process (juce::AudioProcessor& instance, juce::AudioBuffer<float>& audio, int block)
{
    juce::MidiBuffer midi;
    const bool counted = halcyra::test::countAllocationsOf (L"Halcyra.vst3");
    const auto before = halcyra::test::moduleAllocationsOnThisThread();
    for (int start = 0; start < audio.getNumSamples(); start += block)
    {
        // A view on the buffer's own channels: no allocation of ours in the loop.
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), 2, start, std::min (block, audio.getNumSamples() - start));
        instance.processBlock (view, midi);
    }
    return counted ? static_cast<long long> (halcyra::test::moduleAllocationsOnThisThread() - before) : -1;
}

bool writeFile (const juce::String& path, const void* data, size_t size)
{
    juce::File file (path);
    file.deleteFile();
    return file.replaceWithData (data, size);
}

int render (juce::AudioProcessor& instance, const juce::String& out, int block)
{
    auto audio = testInput (instance.getSampleRate());
    // A first run before the measured one: the first process calls may still set things up.
    juce::AudioBuffer<float> warmUp (2, maxBlock);
    warmUp.clear();
    juce::MidiBuffer midi;
    instance.processBlock (warmUp, midi);
    instance.reset();

    const auto allocations = process (instance, audio, block);
    if (allocations > 0)
        return fail ("the module allocated " + juce::String (allocations) + " times while processing");

    std::vector<float> interleaved (static_cast<size_t> (audio.getNumSamples()) * 2);
    for (int i = 0; i < audio.getNumSamples(); ++i)
        for (int channel = 0; channel < 2; ++channel)
            interleaved[static_cast<size_t> (i) * 2 + static_cast<size_t> (channel)] = audio.getSample (channel, i);
    if (! writeFile (out, interleaved.data(), interleaved.size() * sizeof (float)))
        return fail ("cannot write " + out);
    std::printf ("rendered %d samples in blocks of %d (allocations while processing: %s)\n", audio.getNumSamples(),
                 block, allocations < 0 ? "not counted" : "0");
    return 0;
}

int saveState (juce::AudioProcessor& instance, const juce::String& out)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return writeFile (out, state.getData(), state.getSize()) ? 0 : fail ("cannot write " + out);
}

int loadState (juce::AudioProcessor& instance, const juce::String& in, const juce::String& out)
{
    juce::MemoryBlock state;
    if (! juce::File (in).loadFileAsData (state))
        return fail ("cannot read " + in);
    instance.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    juce::String values;
    for (auto* parameter : instance.getParameters())
        values << parameter->getName (100) << " " << juce::String (parameter->getValue(), 7) << "\n";
    return juce::File (out).replaceWithText (values) ? 0 : fail ("cannot write " + out);
}

int speed (juce::AudioProcessor& instance, int rounds)
{
    juce::AudioBuffer<float> audio = testInput (instance.getSampleRate());
    juce::AudioBuffer<float> block (2, maxBlock);
    juce::MidiBuffer midi;
    std::vector<double> nsPerSample;
    for (int round = 0; round < rounds; ++round)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i + maxBlock <= audio.getNumSamples(); i += maxBlock)
        {
            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom (channel, 0, audio, channel, i, maxBlock);
            instance.processBlock (block, midi);
        }
        const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
        nsPerSample.push_back (elapsed.count() / (audio.getNumSamples() / maxBlock * maxBlock));
    }
    std::sort (nsPerSample.begin(), nsPerSample.end());
    std::printf ("%.2f\n", nsPerSample[nsPerSample.size() / 2]);
    return 0;
}

/// Shows the editor in a window of its own, lets it draw, captures what the screen shows of it and closes it
/// again. The editor is the module's own window inside ours: only the screen shows what it drew.
int editor (juce::AudioProcessor& instance, const juce::String& out)
{
    std::unique_ptr<juce::AudioProcessorEditor> view (instance.createEditorIfNeeded());
    if (view == nullptr)
        return fail ("the module has no editor");

    juce::Component window;
    window.setOpaque (true);
    window.setSize (view->getWidth(), view->getHeight());
    window.addAndMakeVisible (*view);
    window.setTopLeftPosition (0, 0);
    window.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    window.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (2000);

    const auto image = halcyra::test::captureScreenArea (window.getScreenBounds());
    if (! image.isValid())
        return fail ("this platform's screen cannot be captured here");
    juce::File file (out);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
        return fail ("cannot write " + out);

    // As hosts do: the editor goes (the module's view is told it is removed) before its window does. Only
    // the editor's part is timed; the window is this host's own.
    const auto closeStart = std::chrono::steady_clock::now();
    window.removeChildComponent (view.get());
    view.reset();
    const std::chrono::duration<double> closing = std::chrono::steady_clock::now() - closeStart;
    window.removeFromDesktop();
    std::printf ("editor %dx%d drawn and closed in %.2f s\n", image.getWidth(), image.getHeight(), closing.count());
    return 0;
}

/// Two pictures of the same layout agree where their pixels do, but for anti-aliasing at the edges of
/// shapes and glyphs: the share of pixels that differ clearly (by more than a quarter of the range in some
/// channel) stays small. Prints it; fails above 2 %.
int compareImages (const juce::String& a, const juce::String& b)
{
    const auto first = juce::ImageFileFormat::loadFrom (juce::File (a));
    const auto second = juce::ImageFileFormat::loadFrom (juce::File (b));
    if (! first.isValid() || ! second.isValid() || first.getBounds() != second.getBounds())
        return fail ("the images cannot be read or differ in size");
    int differing = 0;
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
        {
            const auto p = first.getPixelAt (x, y), q = second.getPixelAt (x, y);
            const auto distance = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                              std::abs (p.getBlue() - q.getBlue()) });
            differing += distance > 64 ? 1 : 0;
        }
    const auto share = 100.0 * differing / (first.getWidth() * first.getHeight());
    std::printf ("%.2f %% of the pixels differ\n", share);
    return share <= 2.0 ? 0 : 1;
}

/// Two renders sample by sample: how many differ, the largest difference, and the largest distance in units
/// in the last place of a float. Fails when the lengths differ or a distance exceeds maxUlps (0: bit for bit).
int compareRenders (const juce::String& a, const juce::String& b, int maxUlps)
{
    juce::MemoryBlock first, second;
    if (! juce::File (a).loadFileAsData (first) || ! juce::File (b).loadFileAsData (second) || first.getSize() != second.getSize())
        return fail ("the renders cannot be read or differ in length");
    const auto count = first.getSize() / sizeof (float);
    const auto* x = static_cast<const float*> (first.getData());
    const auto* y = static_cast<const float*> (second.getData());
    // Finite floats of one sign are ordered as their bit patterns, so their distance counts the floats between.
    const auto ordered = [] (float v) {
        std::int32_t bits;
        std::memcpy (&bits, &v, sizeof (bits));
        return bits < 0 ? static_cast<std::int64_t> (INT32_MIN) - bits : static_cast<std::int64_t> (bits);
    };
    size_t differing = 0;
    double largest = 0.0;
    std::int64_t largestUlps = 0;
    for (size_t i = 0; i < count; ++i)
        if (std::memcmp (x + i, y + i, sizeof (float)) != 0)
        {
            ++differing;
            largest = std::max (largest, std::abs (static_cast<double> (x[i]) - static_cast<double> (y[i])));
            largestUlps = std::max (largestUlps, std::abs (ordered (x[i]) - ordered (y[i])));
        }
    if (differing > 0)
        std::printf ("%zu of %zu samples differ, by %.3g at most (%lld units in the last place)\n", differing, count,
                     largest, static_cast<long long> (largestUlps));
    return largestUlps <= maxUlps ? 0 : 1;
}

int run (juce::StringArray args)
{
    if (args.size() == 3 && args[0] == "compare-images")
        return compareImages (args[1], args[2]);
    if (args.size() == 4 && args[0] == "compare-renders")
        return compareRenders (args[1], args[2], args[3].getIntValue());
    double sampleRate = 48000.0;
    for (int i = args.size(); --i >= 0;)
        if (args[i].startsWith ("--rate="))
        {
            sampleRate = args[i].fromFirstOccurrenceOf ("=", false, false).getDoubleValue();
            args.remove (i);
        }
    if (args.size() < 3)
        return fail ("usage: halcyra_bundle_probe render|save-state|load-state|editor|speed BUNDLE ...");
    juce::String error;
    auto instance = load (args[1], sampleRate, error);
    if (instance == nullptr)
        return fail (error);

    const auto& command = args[0];
    int status = 2;
    if (command == "render" && args.size() >= 4)
    {
        status = applySettings (*instance, juce::StringArray (args.begin() + 4, args.size() - 4), error)
                     ? render (*instance, args[2], args[3].getIntValue())
                     : fail (error);
    }
    else if (command == "save-state")
    {
        status = applySettings (*instance, juce::StringArray (args.begin() + 3, args.size() - 3), error)
                     ? saveState (*instance, args[2])
                     : fail (error);
    }
    else if (command == "load-state" && args.size() == 4)
        status = loadState (*instance, args[2], args[3]);
    else if (command == "editor")
        status = editor (*instance, args[2]);
    else if (command == "speed")
        status = speed (*instance, args[2].getIntValue());
    else
        status = fail ("unknown command or missing arguments: " + args.joinIntoString (" "));

    instance->releaseResources();
    return status;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));
    return run (args);
}
