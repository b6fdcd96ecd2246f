#include "ParameterWrite.h"

#include <cmath>
#include <limits>

namespace halcyra::test
{

float writeRandomValue (juce::RangedAudioParameter& parameter, juce::Random& random)
{
    const auto& range = parameter.getNormalisableRange();
    const auto choice = random.nextInt (20);

    float normalised;
    if (choice == 0)
        normalised = random.nextBool() ? std::numeric_limits<float>::quiet_NaN()
                                       : std::numeric_limits<float>::infinity() * (random.nextBool() ? 1.0f : -1.0f);
    else if (choice < 10)
        normalised = random.nextFloat() * 1.4f - 0.2f;  // normalised, a fifth of it out of range
    else
    {
        // A real value anywhere from half a range below the start to half a range above the end.
        const auto span = range.end - range.start;
        const auto real = range.start - 0.5f * span + random.nextFloat() * 2.0f * span;
        normalised = parameter.convertTo0to1 (real);
    }

    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();

    if (! std::isfinite (normalised))
        return std::numeric_limits<float>::quiet_NaN();

    return parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised));
}

float realValueOf (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

} // namespace halcyra::test
