#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace halcyra::test
{
/// One parameter the LV2 bundle declares writable (patch:writable), as the manifest describes it.
struct Lv2Parameter
{
    std::string uri, label;
    float minimum, maximum, defaultValue;
};

/// A preset the bundle lists for the plug-in (pset:Preset with lv2:appliesTo).
struct Lv2Preset
{
    std::string uri, label;
};

/** A bare LV2 host on the system's lilv, with no JUCE in it: it reads the bundles under one folder,
    instantiates a stereo effect with the features a JUCE plug-in requires (URID map, options with the
    block length, bounded block length) and activates it, sends parameter values as patch:Set messages on
    the control port, reads the values the plug-in reports back, runs blocks of audio, deactivates and
    reactivates, and saves and restores the plug-in's state.

    Not real-time safe; it is a test host.
*/
class Lv2Host
{
public:
    /// Reads every bundle below lv2Folder; isLoaded() tells whether pluginUri was found and instantiated.
    Lv2Host (const std::string& lv2Folder, const std::string& pluginUri, double sampleRate, std::uint32_t maxBlockLength);
    ~Lv2Host();

    Lv2Host (const Lv2Host&) = delete;
    Lv2Host& operator= (const Lv2Host&) = delete;

    bool isLoaded() const noexcept;

    /// The plug-in's name (doap:name).
    std::string getName() const;

    /// The parameters in manifest order.
    std::vector<Lv2Parameter> getParameters() const;

    /// The presets the bundles list for the plug-in, in no particular order.
    std::vector<Lv2Preset> getPresets() const;

    /// Restores a preset's state through the plug-in's state interface, as a host's preset menu does;
    /// false if lilv cannot read it.
    bool applyPreset (const std::string& presetUri);

    /// Sends value (in the parameter's real units) with the next block.
    void setParameter (const std::string& parameterUri, float value);
    /// Sends a patch:Get for all of the plug-in's parameters with the next block.
    void requestParameters();
    /// The latest value the plug-in reported (patch:Set on its control output) for each parameter URI.
    const std::map<std::string, float>& getReportedValues() const;

    /// Runs one block of at most maxBlockLength frames; the output must not alias the input.
    void process (const float* const input[2], float* const output[2], std::uint32_t frames);

    /// Sets the freewheeling port, as a host does around an offline render.
    void setFreeWheeling (bool freeWheeling);

    /// As a host between renders or around a state restore; the host starts active.
    void deactivate();
    void activate();

    /// The plug-in's state, as a host writes it into its project.
    std::string saveState();
    /// Restores a state saveState returned, from this host or another one.
    void restoreState (const std::string& state);

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};
} // namespace halcyra::test
