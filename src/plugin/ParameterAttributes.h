#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The value-to-text functions of the host parameters that show a unit, each carried by one shared
    attributes object. The texts end in a space and the unit; typed text is read back by JUCE's default
    parser (the leading number). A value that is not finite, which a host can hand a parameter, reads
    "nan", "inf" or "-inf" and the unit.
*/
struct ParameterAttributes final
{
    /// Percent: two decimals below 10 (and for every negative value), one below 100, none above.
    static juce::String percentText (float value, int maximumLength);
    /// Milliseconds: one decimal below 100, none above.
    static juce::String millisecondsText (float value, int maximumLength);
    /// Hertz, lower-case "hz": one decimal below 100, none above.
    static juce::String hertzText (float value, int maximumLength);
    /// Decibels: one decimal strictly between -10 and 10 (a negative zero keeps its sign), none outside.
    static juce::String decibelText (float value, int maximumLength);

    static const juce::AudioParameterFloatAttributes& percent();
    static const juce::AudioParameterFloatAttributes& milliseconds();
    static const juce::AudioParameterFloatAttributes& hertz();
    static const juce::AudioParameterFloatAttributes& decibel();
};
