/*
 * Builds the host's parameter tree from one constant table, in which each row points at a patch
 * parameter by index and carries what the host adds to it. Two checks run in the compiler and tie
 * this table to the patch's own, so the layout function can walk the rows without testing them
 * again. Once the tree exists, a patch index leads back to its host parameter through the patch's
 * ID, whatever the row order.
 */
#include "HostParameter.h"
#include "ParameterAttributes.h"
#include "PluginProcessor.h"

#include <patcher/ReverbParameters.h>

#include <iterator>

namespace
{
namespace param = halcyra::param;

/** What the host adds to a patch parameter: its name, its skew, its default and its value text. The ID
    and the range are the patch's own, so the real value is forwarded unchanged.
*/
struct HostParameterRow
{
    // Subscript into reverbParameterTable. Rows stand in host order, so a row's position says
    // nothing about its index.
    param::Index index;
    const char* name;
    // Exponent of the control's curve: the position is raised to 1 / skew. At 0.5 the middle of
    // the control gives 0.5 squared, a quarter of the way up the range; at 1.0 it gives half.
    float skew;
    float defaultValue;
    const juce::AudioParameterFloatAttributes& (*attributes)();  ///< nullptr for the framework's own text
};

// Host order, which is also the order of the saved state; a switch (two steps) ignores the skew and the text.
constexpr HostParameterRow hostParameters[] = {
    { param::lowcut,     "lowcut",      1.0f, 0.0f,    nullptr },
    { param::low_cut,    "low cut",     0.5f, 20.0f,   ParameterAttributes::hertz },
    { param::post_level, "out",         1.0f, 0.0f,    ParameterAttributes::percent },
    { param::preq_level, "in",          1.0f, 0.0f,    ParameterAttributes::percent },
    { param::r_Feedback, "decay",       0.5f, 50.0f,   ParameterAttributes::percent },
    { param::r_InGain,   "r_InGain",    1.0f, 70.0f,   ParameterAttributes::percent },
    { param::lfo1_rate,  "mod rate",    0.5f, 0.2f,    nullptr },
    { param::r_Damp,     "damping",     1.0f, 10.0f,   ParameterAttributes::percent },
    { param::apf_g,      "early shape", 1.0f, 5.0f,    nullptr },
    { param::mix,        "mix",         1.0f, 50.0f,   ParameterAttributes::percent },
    { param::pre_del,    "pre delay",   1.0f, 20.0f,   ParameterAttributes::milliseconds },
    { param::Size,       "size",        1.0f, 50.0f,   ParameterAttributes::percent },
    { param::himidfq,    "brightness",  0.5f, 2000.0f, ParameterAttributes::hertz },
    { param::high_cut,   "high cut",    0.5f, 8000.0f, ParameterAttributes::hertz },
    { param::lfo1_bw,    "mod amount",  0.8f, 0.3f,    nullptr },
    { param::xover,      "bass freq",   0.5f, 300.0f,  ParameterAttributes::hertz },
    { param::bass_mult,  "bass mult",   1.0f, 1.0f,    nullptr },
    { param::rt60_param, "rt60_param",  1.0f, 0.0f,    nullptr },
    { param::himid_qf,   "qf",          1.0f, 0.25f,   nullptr },
    { param::himid_lev,  "gain",        1.0f, 10.0f,   ParameterAttributes::decibel },
};

/// Each default lies in its patch range: the framework would otherwise clamp it without a word.
constexpr bool defaultsLieInTheirRanges() noexcept
{
    // Both ends of a range count as inside, so a default equal to min or max passes.
    for (const auto& row : hostParameters)
    {
        const auto& patchParameter = halcyra::reverbParameterTable[row.index];
        if (row.defaultValue < patchParameter.min || row.defaultValue > patchParameter.max)
            return false;
    }
    return true;
}

// Equal sizes alone would accept a table that lists one index twice and leaves another out, so the
// rows are also counted for each index. Together the two tests leave no row with an index outside
// the patch's table.
constexpr bool everyPatchParameterHasOneHostRow() noexcept
{
    if (std::size (hostParameters) != param::count)
        return false;

    for (std::size_t index = 0; index < param::count; ++index)
    {
        int rows = 0;
        for (const auto& row : hostParameters)
            rows += row.index == index ? 1 : 0;
        if (rows != 1)
            return false;
    }
    return true;
}

static_assert (everyPatchParameterHasOneHostRow(), "each patch parameter is one host parameter");
static_assert (defaultsLieInTheirRanges(), "a host default lies in its patch parameter's range");

// Shared by every ParameterID below; JUCE's Audio Unit wrapper takes it into account when it
// orders parameters.
constexpr int parameterVersion = 1;
// Step of every float parameter in its own unit: with a minimum of 0, a value of 0.256 snaps to
// 0.26.
constexpr float parameterInterval = 0.01f;
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    // Lives outside the loop so that both branches of the conditional below are const references
    // and neither makes a temporary copy.
    const juce::AudioParameterFloatAttributes plainText;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    for (const auto& row : hostParameters)
    {
        const auto& patchParameter = halcyra::reverbParameterTable[row.index];
        const juce::ParameterID id { patchParameter.id, parameterVersion };

        // Two steps make a switch, whatever its range. The constructor of PluginProcessor casts
        // "lowcut" to AudioParameterBool and depends on this branch.
        if (patchParameter.steps == 2)
        {
            // The default is a float in the table and becomes on or off here: 0.0 for "lowcut" is
            // off.
            layout.add (std::make_unique<juce::AudioParameterBool> (id, row.name, row.defaultValue > 0.5f));
            continue;
        }

        const juce::NormalisableRange<float> range { static_cast<float> (patchParameter.min),
                                                     static_cast<float> (patchParameter.max),
                                                     parameterInterval, row.skew };
        // The default is passed as a real value in the range, not as a normalised position.
        layout.add (std::make_unique<juce::AudioParameterFloat> (id, row.name, range, row.defaultValue,
                                                                 row.attributes != nullptr ? row.attributes()
                                                                                           : plainText));
    }

    return layout;
}

// The processor owns the parameter, so the reference must not outlive it.
juce::RangedAudioParameter& hostParameter (juce::AudioProcessorValueTreeState& parameters, param::Index index)
{
    auto* parameter = parameters.getParameter (parameterId (index));
    jassert (parameter != nullptr);  // a tree built from createParameterLayout has every patch parameter
    return *parameter;
}
