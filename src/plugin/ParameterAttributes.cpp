#include "ParameterAttributes.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace
{
// Rounding is std::round on floats throughout: halves away from zero, in single precision, so a small
// negative value rounds to a negative zero and prints with its sign.

/// Fixed-point text with exactly the given number of decimals, as printf writes it ("-0.0" included).
juce::String withDecimals (float value, int decimals)
{
    char text[64];
    std::snprintf (text, sizeof (text), "%.*f", decimals, static_cast<double> (value));
    return text;
}

juce::String wholeNumber (float value)
{
    return juce::String (static_cast<int> (std::round (value)));
}

/** "nan", "inf" or "-inf" for a value that is not finite, which a host can hand a parameter; nothing for
    a finite one. Spelled out here rather than left to the C library, whose spelling differs by platform
    (and a NaN converted to int is undefined). */
std::optional<juce::String> nonFiniteText (float value, const char* unit)
{
    if (std::isnan (value))
        return juce::String ("nan") + unit;

    if (std::isinf (value))
        return juce::String (value < 0.0f ? "-inf" : "inf") + unit;

    return std::nullopt;
}

/// One decimal while the value rounded to tenths is below 100, none from there on.
juce::String tenthsBelowHundred (float value, const char* unit)
{
    if (const auto text = nonFiniteText (value, unit))
        return *text;

    const auto tenths = std::round (value * 10.0f) / 10.0f;

    if (tenths < 100.0f)
        return withDecimals (tenths, 1) + unit;

    return wholeNumber (value) + unit;
}

juce::AudioParameterFloatAttributes withText (juce::String (*toText) (float, int))
{
    return juce::AudioParameterFloatAttributes().withStringFromValueFunction (toText);
}
} // namespace

juce::String ParameterAttributes::percentText (float value, int)
{
    if (const auto text = nonFiniteText (value, " %"))
        return *text;

    const auto hundredths = std::round (value * 100.0f) / 100.0f;

    if (hundredths < 10.0f)
        return withDecimals (hundredths, 2) + " %";

    return tenthsBelowHundred (value, " %");
}

juce::String ParameterAttributes::millisecondsText (float value, int)
{
    return tenthsBelowHundred (value, " ms");
}

juce::String ParameterAttributes::hertzText (float value, int)
{
    return tenthsBelowHundred (value, " hz");
}

juce::String ParameterAttributes::decibelText (float value, int)
{
    if (const auto text = nonFiniteText (value, " dB"))
        return *text;

    const auto tenths = std::round (value * 10.0f) / 10.0f;

    if (-10.0f < tenths && tenths < 10.0f)
        return withDecimals (tenths, 1) + " dB";

    return wholeNumber (value) + " dB";
}

const juce::AudioParameterFloatAttributes& ParameterAttributes::percent()
{
    static const auto attributes = withText (percentText);
    return attributes;
}

const juce::AudioParameterFloatAttributes& ParameterAttributes::milliseconds()
{
    static const auto attributes = withText (millisecondsText);
    return attributes;
}

const juce::AudioParameterFloatAttributes& ParameterAttributes::hertz()
{
    static const auto attributes = withText (hertzText);
    return attributes;
}

const juce::AudioParameterFloatAttributes& ParameterAttributes::decibel()
{
    static const auto attributes = withText (decibelText);
    return attributes;
}
