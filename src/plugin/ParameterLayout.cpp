#include "ParameterAttributes.h"
#include "PluginProcessor.h"

namespace
{
struct FloatParameterRow
{
    const char* id;
    const char* name;
    float start, end, skew, defaultValue;
    const juce::AudioParameterFloatAttributes& attributes;
};

constexpr int parameterVersion = 1;
constexpr float parameterInterval = 0.01f;
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    const juce::AudioParameterFloatAttributes plainText;
    const auto& percent = ParameterAttributes::percent();
    const auto& hertz = ParameterAttributes::hertz();

    // Ranges are the patch's own, in the same units: the real value is forwarded unchanged.
    const FloatParameterRow floatParameters[] = {
        { "low_cut",    "low cut",     10.0f,   800.0f,   0.5f, 20.0f,   hertz },
        { "post_level", "out",         -100.0f, 100.0f,   1.0f, 0.0f,    percent },
        { "preq_level", "in",          -100.0f, 100.0f,   1.0f, 0.0f,    percent },
        { "r_Feedback", "decay",       0.0f,    100.0f,   0.5f, 50.0f,   percent },
        { "r_InGain",   "r_InGain",    0.0f,    100.0f,   1.0f, 70.0f,   percent },
        { "lfo1_rate",  "mod rate",    0.0f,    3.0f,     0.5f, 0.2f,    plainText },
        { "r_Damp",     "damping",     0.0f,    100.0f,   1.0f, 10.0f,   percent },
        { "apf_g",      "early shape", 0.0f,    10.0f,    1.0f, 5.0f,    plainText },
        { "mix",        "mix",         0.0f,    100.0f,   1.0f, 50.0f,   percent },
        { "pre_del",    "pre delay",   0.0f,    500.0f,   1.0f, 20.0f,   ParameterAttributes::milliseconds() },
        { "Size",       "size",        0.0f,    100.0f,   1.0f, 50.0f,   percent },
        { "himidfq",    "brightness",  1000.0f, 8000.0f,  0.5f, 2000.0f, hertz },
        { "high_cut",   "high cut",    1000.0f, 16000.0f, 0.5f, 8000.0f, hertz },
        { "lfo1_bw",    "mod amount",  0.0f,    2.0f,     0.8f, 0.3f,    plainText },
        { "xover",      "bass freq",   100.0f,  2000.0f,  0.5f, 300.0f,  hertz },
        { "bass_mult",  "bass mult",   0.25f,   2.0f,     1.0f, 1.0f,    plainText },
        { "rt60_param", "rt60_param",  0.0f,    6907.0f,  1.0f, 0.0f,    plainText },
        { "himid_qf",   "qf",          0.25f,   5.0f,     1.0f, 0.25f,   plainText },
        { "himid_lev",  "gain",        -18.0f,  18.0f,    1.0f, 10.0f,   ParameterAttributes::decibel() },
    };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "lowcut", parameterVersion },
                                                            "lowcut", false));

    for (const auto& row : floatParameters)
    {
        const juce::NormalisableRange<float> range { row.start, row.end, parameterInterval, row.skew };
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { row.id, parameterVersion },
                                                                 row.name, range, row.defaultValue,
                                                                 row.attributes));
    }

    return layout;
}
